#include "sdk/DesktopAnalytics.h"

#include <charconv>
#include <string_view>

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

namespace {
// Printable ASCII needs no escaping beyond quotes and backslashes; anything else goes through
// the JSON library, which also replaces broken UTF-8.
bool PlainText(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c >= 0x7f) return false;
    return true;
}
void AppendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}
void AppendInt(std::string& out, int value) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, ec == std::errc() ? end : digits);
}
}  // namespace

void DesktopAnalytics::Send(const std::string& event, int level, const std::string& name) {
    // Events come while the game plays: the log line and the event line are written into
    // buffers kept between calls rather than built anew.
    static std::string text;
    text.assign("[Analytics] ");
    text += event;
    if (!name.empty()) {
        text += ' ';
        text += name;
    }
    text += " level=";
    AppendInt(text, level);
    engine::Log::Info(text);

    if (!PlainText(event) || !PlainText(name)) {
        nlohmann::json line{{"event", event}, {"level", level}};
        if (!name.empty()) line["name"] = name;
        AppendEventLine(kEventFile, std::move(line));
        return;
    }
    // The keys in the order the JSON library writes them (sorted), "time" last.
    static std::string line;
    line.assign("{\"event\":");
    AppendQuoted(line, event);
    line += ",\"level\":";
    AppendInt(line, level);
    if (!name.empty()) {
        line += ",\"name\":";
        AppendQuoted(line, name);
    }
    static const std::string file = kEventFile;  // not a new string per event
    AppendEventText(file, line);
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
