#pragma once
#include <functional>

#include "config/EnvironmentType.h"
#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/Routine.h"

namespace Helpers::Config {
class ClientEnvironment;
class GameConfigManager;
}  // namespace Helpers::Config
namespace Helpers::Ads {
class AdManager;
}
namespace Game::User {
class UserDataManager;
}
namespace Game::Config {
class LevelConfigManager;
}
namespace Game::Managers {
class ResourceManager;
}
namespace Game::Map {
class MapDataManager;
}
namespace Helpers::MobileNotification {
class NotificationManager;
}

namespace Game::Views {

/// Runs start-up once the opening scene starts: configuration, player record, adverts,
/// resources, notifications and map data, in that order, then the loading scene.
class OpeningView : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Views.OpeningView";

    /// Replaces the advert start-up (tests); unset, the facade gets this platform's provider
    /// and loads one interstitial and one rewarded advert.
    static inline std::function<void(Helpers::Ads::AdManager&, Helpers::Config::EnvironmentType)>
        InitializeAds;
    /// Replaces the notification start-up (tests); unset, the bound notification manager starts.
    static inline std::function<void(engine::Container& app)> InitializeNotifications;
    /// The default advert start-up: an empty user id, the environment, then one load of each.
    static void DefaultInitializeAds(Helpers::Ads::AdManager& ads, Helpers::Config::EnvironmentType env);

    void OnInstaller(engine::Container& app);
    void Start() override;
    bool IsDone() const { return _done; }

private:
    engine::Routine StartUp();

    engine::Container* _app = nullptr;
    Game::User::UserDataManager* _userDataManager = nullptr;
    Helpers::Ads::AdManager* _adManager = nullptr;
    Helpers::Config::GameConfigManager* _gameConfigManager = nullptr;
    Helpers::Config::ClientEnvironment* _clientEnvironment = nullptr;
    Game::Map::MapDataManager* _mapDataManager = nullptr;
    Game::Managers::ResourceManager* _resourceManager = nullptr;
    Game::Config::LevelConfigManager* _levelConfigManager = nullptr;
    Helpers::MobileNotification::NotificationManager* _notificationManager = nullptr;
    bool _done = false;
};

}  // namespace Game::Views
