/*
 * Loads the game's configuration and applies it. OnInitialize picks the route: LoadLocalConfig at
 * once, or the coroutine Request, which waits for the fetcher's callback and passes the answer to
 * OnResponse. An answer that cannot be used goes on to LoadLocalConfig, so both routes end in
 * ConfigLoaded, which stores the data, runs OnConfigApplying, sets IsInitialized and raises
 * OnConfigLoaded. The application version, the resource root and the reads ahead are process-wide
 * statics shared by all managers, so the root and version must be set before the load that is to
 * use them.
 */
#include "config/GameConfigManagerBase.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>

#include "core/EventExtensionMethods.h"
#include "core/LogManager.h"
#include "core/PlatformType.h"
#include "core/TavoCoroutine.h"
#include "core/TavoUtils.h"
#include "engine/core/CharConv.h"
#include "engine/core/Runtime.h"
#include "engine/core/Threads.h"
#include "engine/core/Time.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Platform.h"

namespace Helpers::Config {
namespace {

using LogSystem::LogManager;

// Built on first use, so it can be set before a manager exists. The constructor copies it into
// GameVersion; a manager that already exists picks up a later change only when ConfigLoaded
// rebuilds GameVersion.
std::string& ApplicationVersionStorage() {
    static std::string version = MINTLINE_VERSION;
    return version;
}

std::string& ResourceRootStorage() {
    static std::string root = MINTLINE_ASSET_DIR;
    return root;
}

// Slack past the request's own time-out before the download is given up on, in case the HTTP
// layer never answers; measured on the wall clock because headless frames run faster than time.
constexpr double kWatchdogSlackSeconds = 2.0;

constexpr const char* kBuiltInFolder = "Configs/";

// Only Production has its own file; Local and Development both read config_development.
std::string BuiltInName(EnvironmentType environmentType) {
    return std::string(kBuiltInFolder) +
           (environmentType == EnvironmentType::Production ? "config" : "config_development");
}

// The built-in configuration read and parsed, or why it could not be.
struct BuiltIn {
    // Stays null when reading or parsing failed, which is what LoadLocalConfig tests; error then
    // carries the reason for its log line.
    std::shared_ptr<Game::Config::ConfigData> data;
    std::string error;
};

// Takes the root as a parameter instead of reading ResourceRootStorage, because it may run on a
// worker while the main thread changes that string. Failures become text in error, so taking the
// result from the future does not rethrow them.
BuiltIn ReadBuiltIn(const std::string& root, const std::string& name) {
    BuiltIn out;
    try {
        const std::string base = engine::JoinPath(root, name);
        std::optional<std::string> text;
        // The first file that exists wins, so a .json hides a .txt of the same name.
        for (const char* ext : {".json", ".txt", ""})
            if ((text = engine::ReadFile(base + ext))) break;
        if (!text) throw std::runtime_error("resource not found");
        out.data = std::make_shared<Game::Config::ConfigData>(Game::Config::ConfigData::Parse(*text));
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    return out;
}

// Reads ahead by resource path; started and taken on the main thread only.
std::map<std::string, std::future<BuiltIn>>& BuiltInsAhead() {
    // Keyed by the joined path: if the resource root changes after a read was started,
    // LoadLocalConfig does not find that entry and reads from the new root instead.
    static std::map<std::string, std::future<BuiltIn>> reads;
    return reads;
}

}  // namespace

void GameConfigManagerBase::ReadBuiltInAhead(EnvironmentType environmentType) {
    const std::string root = ResourceRootStorage();
    const std::string name = BuiltInName(environmentType);
    // The lambda holds copies of both strings, since the worker can still be running after this
    // method has returned. A second call for the same path replaces the earlier read.
    BuiltInsAhead()[engine::JoinPath(root, name)] =
        engine::RunAhead([root, name] { return ReadBuiltIn(root, name); });
}

// Starts with an empty ConfigData rather than null, because GetConfig and the version methods
// dereference it without a check, even before a load.
GameConfigManagerBase::GameConfigManagerBase()
    : GameVersion(ApplicationVersionStorage()),
      _configData(std::make_shared<Game::Config::ConfigData>()),
      _fetcher(std::make_shared<HttpConfigFetcher>()),
      _hasNetwork([] { return engine::Platform::HasNetwork(); }) {}

GameConfigManagerBase::~GameConfigManagerBase() {
    // The request coroutine uses this object when it resumes, so it must be stopped before the
    // members go away.
    StopRequest();
}

// Drops a whole run of trailing slashes, since the URL methods add their own.
void GameConfigManagerBase::SetUrlPrefix(std::string prefix) {
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    _urlPrefix = std::move(prefix);
}

std::string GameConfigManagerBase::DevelopmentUrl() const {
    return _urlPrefix + "/" + "brennick" + "/config_development.json";
}

std::string GameConfigManagerBase::ProductionUrl() const {
    return _urlPrefix + "/" + "brennick" + "/config.json";
}

void GameConfigManagerBase::SetApplicationVersion(std::string version) {
    ApplicationVersionStorage() = std::move(version);
}
const std::string& GameConfigManagerBase::ApplicationVersion() {
    return ApplicationVersionStorage();
}
void GameConfigManagerBase::SetResourceRoot(std::string root) {
    ResourceRootStorage() = std::move(root);
}

std::optional<std::string> GameConfigManagerBase::LoadTextResource(const std::string& name) {
    const std::string base = engine::JoinPath(ResourceRootStorage(), name);
    for (const char* ext : {".json", ".txt", ""})
        if (auto text = engine::ReadFile(base + ext)) return text;
    return std::nullopt;
}

// May be called again to reload: the running request is stopped first, so two loads never compete
// to apply their result.
void GameConfigManagerBase::OnInitialize(EnvironmentType environmentType) {
    StopRequest();
    IsInitialized = false;
    _environmentType = environmentType;
    const std::string developmentUrl = DevelopmentUrl();
    const std::string productionUrl = ProductionUrl();

    // An empty reachability function counts as no network. This branch finishes the load before
    // returning, so a listener must be added to OnConfigLoaded before OnInitialize is called or it
    // misses the event.
    if (environmentType == EnvironmentType::Local || !_hasNetwork || !_hasNetwork()) {
        LoadLocalConfig();
        return;
    }
    _request = Helpers::Utils::TavoCoroutine::Instance().Coroutine(
        Request(environmentType == EnvironmentType::Production ? productionUrl : developmentUrl));
}

// The URL is taken by value because the coroutine outlives the caller's string.
engine::Routine GameConfigManagerBase::Request(std::string url) {
    struct Pending {
        bool done = false;
        FetchResult result;
    };
    // Shared between the callback and the coroutine, so an answer that arrives after the coroutine
    // has timed out or been stopped writes to live memory. The callback captures only this, not
    // the manager.
    auto pending = std::make_shared<Pending>();
    const uint64_t id = _fetcher->Get(url, kRequestTimeoutSeconds, [pending](const FetchResult& r) {
        pending->result = r;
        pending->done = true;
    });
    const auto started = std::chrono::steady_clock::now();
    // 5.0 s for the request plus 2.0 s of slack: given up on after 7 s of wall-clock time.
    const auto deadline =
        started + std::chrono::duration<double>(kRequestTimeoutSeconds + kWatchdogSlackSeconds);
    const float gameStarted = engine::Time::unscaledTime();
    // A fetcher that does not run on the wall clock gets neither the deadline nor the sleeps
    // below; the wait then ends only when its callback is called.
    const bool wallClock = _fetcher->UsesWallClock();
    // A named awaitable: g++ 12 destroys a temporary one twice inside co_await.
    engine::WaitUntil answered{[pending, deadline, started, gameStarted, wallClock] {
        if (pending->done || !wallClock) return pending->done;
        const auto now = std::chrono::steady_clock::now();
        // Ends the wait with done still false, which is how the code after co_await recognises a
        // time-out.
        if (now >= deadline) return true;
        // Headless frames run faster than time; while the server has not answered, game time
        // must not outrun the wall clock, or everything timed in game time gives up too early.
        const double ahead = static_cast<double>(engine::Time::unscaledTime() - gameStarted) -
                             std::chrono::duration<double>(now - started).count();
        // With 0.30 s of game time passed in 0.10 s of real time, ahead is 0.20 and this check
        // sleeps 0.05 s. The cap keeps each pause short, so an answer is noticed soon and the rest
        // is caught up in later checks.
        if (ahead > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(ahead, 0.05)));
        return false;
    }};
    co_await std::move(answered);
    if (!pending->done) {
        _fetcher->Cancel(id);
        // Shaped as a network error so that OnResponse takes its usual fallback to the built-in
        // file.
        pending->result = FetchResult{true, "request timed out", 0, {}};
    }
    // Cleared before OnResponse because a listener may call OnInitialize again. StopRequest would
    // otherwise find this routine, which is still running, and clearing afterwards would wipe the
    // new request's handle.
    _request = {};
    OnResponse(pending->result);
}

void GameConfigManagerBase::OnResponse(const FetchResult& result) {
    // Tested before the status: a timed-out result carries status 0 and would otherwise be logged
    // as an HTTP answer.
    if (result.networkError) {
        LogManager::LogError(LogName(), "Config failed! => " + result.error);
        LoadLocalConfig();
        return;
    }
    // An error page is not a configuration even when its body happens to be a JSON object.
    if (result.status < 200 || result.status > 299) {
        LogManager::LogWarning(LogName(), "Config server answered HTTP " + std::to_string(result.status) +
                                              "; using the built-in configuration");
        LoadLocalConfig();
        return;
    }
    std::shared_ptr<Game::Config::ConfigData> data;
    try {
        data = std::make_shared<Game::Config::ConfigData>(Game::Config::ConfigData::Parse(result.body));
    } catch (const std::exception& e) {
        LogManager::LogWarning(LogName(), std::string("Config from server is unusable (") + e.what() +
                                              "); using the built-in configuration");
        LoadLocalConfig();
        return;
    }
    LogManager::Log(LogName(), "Config loaded from server!");
    // Kept outside the try block, so an exception thrown while applying is not mistaken for a bad
    // body and answered with a second load.
    ConfigLoaded(std::move(data));
}

void GameConfigManagerBase::LoadLocalConfig() {
    LogManager::Log(LogName(), "Local Config Loaded!");
    const std::string name = BuiltInName(_environmentType);
    BuiltIn read;
    auto& ahead = BuiltInsAhead();
    // The shipped files do not change while the game runs: a read ahead is as good as one now.
    if (auto it = ahead.find(engine::JoinPath(ResourceRootStorage(), name)); it != ahead.end()) {
        // Blocks until the worker is done. A future gives its result once, so the entry is erased
        // and a later load reads the file again.
        read = it->second.get();
        ahead.erase(it);
    } else {
        read = ReadBuiltIn(ResourceRootStorage(), name);
    }
    if (!read.data) {
        // Nothing left to fall back to: an empty configuration still generates playable levels.
        LogManager::LogError(LogName(), "Built-in config " + name + " is unusable: " + read.error);
        read.data = std::make_shared<Game::Config::ConfigData>();
    }
    ConfigLoaded(std::move(read.data));
}

void GameConfigManagerBase::ConfigLoaded(std::shared_ptr<Game::Config::ConfigData> data) {
    // Null becomes an empty configuration, keeping _configData non-null for GetConfig.
    _configData = data ? std::move(data) : std::make_shared<Game::Config::ConfigData>();
    // Runs before OnConfigApplying and the listeners, so they see the values after the range
    // check.
    for (const std::string& change : Game::Config::ClampToSaneRanges(*_configData))
        LogManager::LogWarning(LogName(), "Config value out of range: " + change);
    const std::string& version = _configData->ConfigVersion;
    // Takes the text between the first two colons, or after the only one. With application version
    // "1.4", "a:7:b" has colons at 1 and 3, giving "7" and a GameVersion of "7.1.4". Without a
    // colon GameVersion keeps its previous value.
    if (auto colon = version.find(':'); colon != std::string::npos) {
        auto next = version.find(':', colon + 1);
        GameVersion =
            version.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1) +
            "." + ApplicationVersion();
    }
    OnConfigApplying();
    // Set before the event, so a listener that checks the flag reads true.
    IsInitialized = true;
    Helpers::Utils::SafeInvoke(OnConfigLoaded);
}

std::optional<double> GameConfigManagerBase::ParseVersionNumber(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    size_t b = text.find_first_not_of(" \t\r\n");
    size_t e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return std::nullopt;
    std::string_view s(text.data() + b, e - b + 1);
    if (s.front() == '+') s.remove_prefix(1);
    double value = 0.0;
    auto [end, ec] = engine::FromChars(s.data(), s.data() + s.size(), value);
    // The number must use up the whole text: "1,4" gives 1.4, while "1.4.2" stops at ".2" and
    // gives nothing.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

void GameConfigManagerBase::IsUpdateAvailable(bool& updateAvailable, bool& updateNecessary) const {
    const bool apple = Helpers::Utils::TavoUtils::GetPlatformType() == Helpers::Utils::PlatformType::Apple;
    const auto& latest = _configData->LatestVersion;
    auto app = ParseVersionNumber(ApplicationVersion());
    auto newest = ParseVersionNumber(apple ? latest.IosVersion : latest.AndroidVersion);
    // A version that is not a number leaves the caller's flags untouched, so callers should
    // initialise both.
    if (!app || !newest) return;
    if (*app < *newest) {
        updateAvailable = true;
        // Only status 1 makes the update necessary; any other value writes false.
        updateNecessary = (apple ? latest.IosStatus : latest.AndroidStatus) == 1;
    }
}

std::string GameConfigManagerBase::GetActiveVersion() const {
    const bool apple = Helpers::Utils::TavoUtils::GetPlatformType() == Helpers::Utils::PlatformType::Apple;
    return apple ? _configData->LatestVersion.IosVersion : _configData->LatestVersion.AndroidVersion;
}

void GameConfigManagerBase::StopRequest() {
    // Without a runtime there is no scheduler left to ask, as when a manager is destroyed after
    // the engine, so it returns before touching the routine.
    if (_request.IsNull() || !engine::Runtime::TryGet()) return;
    if (_request.IsRunning()) Helpers::Utils::TavoCoroutine::Instance().StopTimer(_request);
    _request = {};
}

}  // namespace Helpers::Config
