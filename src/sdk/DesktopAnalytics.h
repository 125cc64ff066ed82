#pragma once
#include <string>

#include "sdk/Analytics.h"
#include "sdk/RemoteSettings.h"

namespace sdk {

/// Writes every event to "analytics_events.jsonl" in the data directory and logs a line. Remote
/// settings come from "remote_settings.json" there, or from the file named with
/// SetRemoteSettingsFile (--remote-settings); read on first use and when the source changes.
class DesktopAnalytics : public IAnalytics {
public:
    static constexpr const char* kEventFile = "analytics_events.jsonl";
    static constexpr const char* kDefaultSettingsFile = "remote_settings.json";

    /// Process-wide: every instance reads this file from now on; empty restores the default.
    static void SetRemoteSettingsFile(const std::string& path);
    static std::string RemoteSettingsFile();

    void LevelStarted(int level) override;
    void LevelCompleted(int level) override;
    void LevelFailed(int level) override;
    void CustomEvent(const std::string& name, int level) override;

    int GetRemoteInt(const std::string& key, int def) override;
    std::string GetRemoteString(const std::string& key, const std::string& def) override;
    std::optional<std::string> TryGetRemoteString(const std::string& key) override;
    /// Re-reads the settings file.
    void ReloadRemoteSettings();

private:
    const RemoteSettings& Settings();
    void Send(const std::string& event, int level, const std::string& name = {});

    RemoteSettings _settings;
    std::string _loadedFrom;
    bool _loaded = false;
};

}  // namespace sdk
