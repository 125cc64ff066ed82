#pragma once
#include <memory>
#include <string>

#include "config/EnvironmentType.h"
#include "content/game/GameScene.h"
#include "engine/core/Container.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class SceneManager;
}  // namespace engine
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

namespace Game::Content {

struct GameStartOptions {
    Helpers::Config::EnvironmentType Environment = Helpers::Config::EnvironmentType::Local;
    /// Base address of the configuration server; empty keeps the built-in one.
    std::string ConfigUrl;
    /// Where the player record lives; empty is the platform's data directory.
    std::string DataDirectory;
};

/// The application-wide half of the game until the start-up scenes exist: the services every
/// scene shares (configuration, player record, level generation, adverts, sprite catalogue),
/// bound in one container that lives as long as this object, plus the "Game" scene.
/// Create it after the engine's runtime and systems, destroy it before them.
class GameApp {
public:
    static constexpr const char* kLogName = "Game.Content.GameApp";
    static constexpr const char* kGameSceneName = "Game";

    explicit GameApp(GameStartOptions options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    /// Registers the "Game" scene and starts loading: the configuration first (remote ones
    /// answer over a few frames), then the player record and the sprite catalogue; the game
    /// scene loads on the frame after everything is ready.
    void Start(engine::SceneManager& scenes);
    /// The configuration and the player record are loaded.
    bool IsReady() const;

    engine::Container& container() { return _container; }
    Game::User::UserDataManager& userDataManager() { return *_userDataManager; }

private:
    class Boot;
    GameStartOptions _options;
    engine::Container _container;
    // Weak: a full unload of the scenes (shutdown) may free it before this object goes.
    engine::Ref<engine::GameObject> _servicesObject;
    Helpers::Config::ClientEnvironment* _environment = nullptr;
    Game::Config::LevelConfigManager* _levelConfigManager = nullptr;
    std::shared_ptr<Helpers::Config::GameConfigManager> _configManager;
    std::shared_ptr<Game::User::UserDataManager> _userDataManager;
    std::shared_ptr<Helpers::Ads::AdManager> _adManager;
    std::shared_ptr<Game::Managers::ResourceManager> _resourceManager;
    bool _userDataStarted = false;
};

}  // namespace Game::Content
