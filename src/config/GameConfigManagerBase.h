#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/ConfigData.h"
#include "config/ConfigFetcher.h"
#include "config/EnvironmentType.h"
#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"

namespace Helpers::Config {

/// Loads the configuration once at start-up: from the configuration server for Development and
/// Production, else (Local, no network, or any failure) from the copy shipped with the game.
class GameConfigManagerBase {
public:
    static constexpr const char* kLogName = "Helpers.Config.GameConfigManagerBase";
    /// Placeholder server; a real one is given with --config-url.
    static constexpr const char* kDefaultUrlPrefix = "https://config.mintline.example";
    static constexpr double kRequestTimeoutSeconds = 5.0;

    GameConfigManagerBase();
    virtual ~GameConfigManagerBase();
    GameConfigManagerBase(const GameConfigManagerBase&) = delete;
    GameConfigManagerBase& operator=(const GameConfigManagerBase&) = delete;

    /// Raised once a configuration has been applied.
    engine::Multicast<> OnConfigLoaded;
    bool IsInitialized = false;
    bool IsUpdatePopupOpened = false;
    std::string GameVersion;

    /// Starts loading and returns at once; watch IsInitialized or OnConfigLoaded.
    virtual void OnInitialize(EnvironmentType environmentType);
    /// The applied configuration (empty before the first load completes).
    Game::Config::ConfigData& GetConfig() { return *_configData; }
    /// Sets both flags when the platform's latest version is newer than this build; leaves them
    /// as the caller set them otherwise, or when either version is not a decimal number.
    void IsUpdateAvailable(bool& updateAvailable, bool& updateNecessary) const;
    /// The newest version for this platform.
    std::string GetActiveVersion() const;
    EnvironmentType environmentType() const { return _environmentType; }

    /// Base address of the configuration server (a trailing "/" is dropped).
    void SetUrlPrefix(std::string prefix);
    const std::string& urlPrefix() const { return _urlPrefix; }
    std::string DevelopmentUrl() const;
    std::string ProductionUrl() const;
    void SetFetcher(std::shared_ptr<IConfigFetcher> fetcher) { _fetcher = std::move(fetcher); }
    /// Replaces the platform's reachability check.
    void SetReachability(std::function<bool()> hasNetwork) { _hasNetwork = std::move(hasNetwork); }

    /// The application's version as the update check and GameVersion read it ("1.4").
    static void SetApplicationVersion(std::string version);
    static const std::string& ApplicationVersion();
    /// Where the built-in text resources live (the game's assets folder by default).
    static void SetResourceRoot(std::string root);
    /// A built-in text resource by name without extension ("Configs/config" → Configs/config.json).
    static std::optional<std::string> LoadTextResource(const std::string& name);
    /// Reads and parses the built-in configuration of an environment on a worker (at once in
    /// builds without threads), for the next load of it to take instead of reading it then.
    static void ReadBuiltInAhead(EnvironmentType environmentType);
    /// A version text as one decimal number, "," read as "."; nothing when it is not one.
    static std::optional<double> ParseVersionNumber(std::string text);

protected:
    /// The name the log lines carry: the concrete class's full name.
    virtual const char* LogName() const { return kLogName; }
    /// Runs after the configuration is stored and before IsInitialized and OnConfigLoaded, so
    /// every listener sees a complete configuration.
    virtual void OnConfigApplying() {}

    void ConfigLoaded(std::shared_ptr<Game::Config::ConfigData> data);
    void LoadLocalConfig();
    void OnResponse(const FetchResult& result);

private:
    engine::Routine Request(std::string url);
    void StopRequest();

    std::string _urlPrefix = kDefaultUrlPrefix;
    std::shared_ptr<Game::Config::ConfigData> _configData;
    EnvironmentType _environmentType = EnvironmentType::Local;
    std::shared_ptr<IConfigFetcher> _fetcher;
    std::function<bool()> _hasNetwork;
    engine::RoutineHandle _request;
};

}  // namespace Helpers::Config
