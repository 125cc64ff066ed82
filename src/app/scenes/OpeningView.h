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

namespace Game::Views {

/// Runs start-up once the opening scene starts: configuration, player record, adverts,
/// resources, notifications and map data, in that order, then the loading scene.
class OpeningView : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Views.OpeningView";

    /// Starts the advert facade and loads one interstitial and one rewarded advert; unset while
    /// the facade has no provider.
    static inline std::function<void(Helpers::Ads::AdManager&, Helpers::Config::EnvironmentType)> InitializeAds;
    /// Starts local notifications (the notification manager, from the application container);
    /// unset until that manager exists.
    static inline std::function<void(engine::Container& app)> InitializeNotifications;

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
    bool _done = false;
};

}  // namespace Game::Views
