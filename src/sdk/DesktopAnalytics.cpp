#include "sdk/DesktopAnalytics.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "sdk/EventFile.h"

namespace sdk {
namespace {
std::string& SettingsOverride() {
    static std::string path;
    return path;
}
}  // namespace

template <>
std::shared_ptr<IAnalytics> MakeDesktopService<IAnalytics>() {
    return std::make_shared<DesktopAnalytics>();
}

void DesktopAnalytics::SetRemoteSettingsFile(const std::string& path) {
    SettingsOverride() = path;
}

std::string DesktopAnalytics::RemoteSettingsFile() {
    const std::string& custom = SettingsOverride();
    return custom.empty() ? engine::Platform::DataPath(kDefaultSettingsFile) : custom;
}

void DesktopAnalytics::Send(const std::string& event, int level, const std::string& name) {
    nlohmann::json line{{"event", event}, {"level", level}};
    if (!name.empty()) line["name"] = name;
    engine::Log::Info("[Analytics] " + event + (name.empty() ? "" : " " + name) +
                      " level=" + std::to_string(level));
    AppendEventLine(kEventFile, std::move(line));
}

void DesktopAnalytics::LevelStarted(int level) {
    Send("level_started", level);
}
void DesktopAnalytics::LevelCompleted(int level) {
    Send("level_completed", level);
}
void DesktopAnalytics::LevelFailed(int level) {
    Send("level_failed", level);
}
void DesktopAnalytics::CustomEvent(const std::string& name, int level) {
    Send("custom", level, name);
}

const RemoteSettings& DesktopAnalytics::Settings() {
    std::string path = RemoteSettingsFile();
    if (!_loaded || path != _loadedFrom) {
        _settings.LoadFile(path);
        _loadedFrom = path;
        _loaded = true;
    }
    return _settings;
}

void DesktopAnalytics::ReloadRemoteSettings() {
    _loaded = false;
}

int DesktopAnalytics::GetRemoteInt(const std::string& key, int def) {
    return Settings().GetInt(key, def);
}

std::string DesktopAnalytics::GetRemoteString(const std::string& key, const std::string& def) {
    return Settings().GetString(key, def);
}

std::optional<std::string> DesktopAnalytics::TryGetRemoteString(const std::string& key) {
    return Settings().TryGetString(key);
}

}  // namespace sdk
