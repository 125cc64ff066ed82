/*
 * Runs the start-up sequence as a coroutine, one step after another, and then loads the loading
 * scene. OnInstaller must come before Start, because it fills the service pointers that Start
 * checks and StartUp uses. Configuration and the player record are waited for frame by frame,
 * since the map data at the end needs both. A missing optional service costs only its own step.
 */
#include "scenes/OpeningView.h"

#include "config/ClientEnvironment.h"
#include "config/GameConfigManager.h"
#include "core/LogManager.h"
#include "level/LevelConfigManager.h"
#include "level/ResourceManager.h"
#include "map/data/MapDataManager.h"
#include "scenes/StartupClock.h"
#include "scenes/TavoSceneManager.h"
#include "services/ads/AdManager.h"
#include "services/notifications/NotificationManager.h"
#include "userdata/UserDataManager.h"

namespace Game::Views {

using LogSystem::LogManager;

// The lookups happen once, here, and a service that is not bound leaves its pointer null. Anything
// bound later is not picked up.
void OpeningView::OnInstaller(engine::Container& app) {
    _app = &app;
    _userDataManager = app.TryResolve<Game::User::UserDataManager>();
    _adManager = app.TryResolve<Helpers::Ads::AdManager>();
    _gameConfigManager = app.TryResolve<Helpers::Config::GameConfigManager>();
    _clientEnvironment = app.TryResolve<Helpers::Config::ClientEnvironment>();
    _mapDataManager = app.TryResolve<Game::Map::MapDataManager>();
    _resourceManager = app.TryResolve<Game::Managers::ResourceManager>();
    _levelConfigManager = app.TryResolve<Game::Config::LevelConfigManager>();
    _notificationManager = app.TryResolve<Helpers::MobileNotification::NotificationManager>();
}

// Initialize comes first so that both loads are requested from a facade that already has its
// environment.
void OpeningView::DefaultInitializeAds(Helpers::Ads::AdManager& ads, Helpers::Config::EnvironmentType env) {
    ads.Initialize("", env);
    ads.LoadInterstitialAd();
    ads.LoadRewardedAd();
}

void OpeningView::Start() {
    // Only these three are required; StartUp uses them without further checks, while it tests the
    // other services before use. Returning here leaves IsDone false and the opening scene in
    // place.
    if (!_gameConfigManager || !_userDataManager || !_clientEnvironment) {
        // Without these nothing later can run; the game scene is no use without a record.
        LogManager::LogError(this, "Start-up services are missing; was the opening scene installed?");
        return;
    }
    StartCoroutine(StartUp());
}

engine::Routine OpeningView::StartUp() {
    SceneUtils::StartupClock::Note("opening sequence starts");
    const auto env = _clientEnvironment->EnvironmentType;
    _gameConfigManager->OnInitialize(env);
    // No time limit here: the configuration manager ends its own request with a fallback.
    while (!_gameConfigManager->IsInitialized) co_await engine::NextFrame{};
    LogManager::Log(this, "Configuration initialised");
    SceneUtils::StartupClock::Note("configuration ready");

    Game::User::UserDataManager* user = _userDataManager;
    // Subscribed before OnInitialize, so a load that finishes inside that call is still followed
    // by a save. The handler captures the manager rather than the view, so it does not depend on
    // the view still existing.
    user->OnUserDataLoaded += engine::Delegate<>([user] { user->SaveUserData(); });
    user->OnInitialize();
    while (!user->IsUserDataLoaded()) co_await engine::WaitForSeconds{0.0f};
    LogManager::Log(this, "Player record loaded");
    SceneUtils::StartupClock::Note("player record loaded");

    if (_adManager) {
        // The override replaces the default completely: when it is set, neither the initialisation
        // nor the two loads of DefaultInitializeAds take place.
        if (InitializeAds)
            InitializeAds(*_adManager, env);
        else
            DefaultInitializeAds(*_adManager, env);
        LogManager::Log(this, "Adverts initialised");
    } else {
        LogManager::LogWarning(this, "No advert facade is bound; adverts are skipped");
    }

    if (_resourceManager) _resourceManager->Initialize();
    LogManager::Log(this, "Resources initialised");

    // The override is tried first and needs the container from OnInstaller; when it runs, the
    // bound manager is not started.
    if (InitializeNotifications && _app) {
        InitializeNotifications(*_app);
        LogManager::Log(this, "Notifications initialised");
    } else if (_notificationManager) {
        _notificationManager->OnInitialize();
        LogManager::Log(this, "Notifications initialised");
    } else {
        LogManager::LogWarning(this, "No notification manager is bound; notifications are skipped");
    }

    // Progress belongs to the loaded record, so this cannot move above the wait for it. The else
    // branch is also taken when the manager exists but the record has no Progress.
    if (_mapDataManager && user->Progress) {
        _mapDataManager->Initialize(_gameConfigManager->GetConfig(), *user->Progress);
        LogManager::Log(this, "Map data initialised");
    } else {
        LogManager::LogWarning(this, "No map data manager; the map starts empty");
    }

    // Set after the last step and before the scene change, so IsDone reports a finished sequence
    // even while this scene is still up.
    _done = true;
    SceneUtils::StartupClock::Note("opening sequence done");
    SceneUtils::TavoSceneManager::LoadScene(SceneUtils::TavoScene::Loading);
}

}  // namespace Game::Views
