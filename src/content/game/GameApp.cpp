/*
 * Creates the services that outlive any one scene, binds them in the application container and
 * starts the game once they are ready. Start sets the configuration loading and leaves a Boot
 * component polling for it; Boot then loads the player record and the sprite catalogue, in that
 * order, and asks for the game scene. The destructor undoes this from the users inward: scenes,
 * bindings, services, then the object that carries the components.
 */
#include "content/game/GameApp.h"

#include <filesystem>

#include "userdata/UserDataManager.h"
#include "config/ClientEnvironment.h"
#include "config/GameConfigManager.h"
#include "content/game/GameInstaller.h"
#include "content/money/MoneyKinds.h"
#include "core/LogManager.h"
#include "services/analytics/QuillonAnalyticManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "level/LevelConfigManager.h"
#include "level/ResourceManager.h"
#include "services/ads/AdManager.h"

namespace Game::Content {

using LogSystem::LogManager;

/// Waits for the configuration, then loads the record and the catalogue and opens the game.
class GameApp::Boot : public engine::Component {
public:
    GameApp* App = nullptr;
    engine::SceneManager* Scenes = nullptr;
    void Update() override {
        // Polled each frame until the configuration is in, since the steps below must not run
        // before it.
        if (!App || !App->_configManager->IsInitialized) return;
        if (!App->_userDataStarted) {
            App->_userDataStarted = true;
            App->_userDataManager->OnInitialize();
            App->_userDataManager->SaveUserData();
            App->_resourceManager->Initialize();
            LogManager::Log(kLogName, "Configuration and player record loaded; opening the game");
            Scenes->LoadScene(kGameSceneName);
        }
        // The work is done once, so the component switches itself off and stops polling.
        SetEnabled(false);
    }
};

GameApp::GameApp(GameStartOptions options) : _options(std::move(options)) {
    _servicesObject = engine::GameObject::Create("AppServices");
    // This object has to survive the LoadScene call in Boot: Boot runs on it, and _environment and
    // _levelConfigManager are plain pointers to its components.
    engine::DontDestroyOnLoad(_servicesObject.Get());
    _environment = _servicesObject->AddComponent<Helpers::Config::ClientEnvironment>(_options.Environment);
    _levelConfigManager = _servicesObject->AddComponent<Game::Config::LevelConfigManager>();
    _levelConfigManager->SetMoneyDatas(MoneyKinds());

    _configManager = std::make_shared<Helpers::Config::GameConfigManager>();
    if (!_options.ConfigUrl.empty()) _configManager->SetUrlPrefix(_options.ConfigUrl);
    _userDataManager = std::make_shared<Game::User::UserDataManager>(*_environment, _options.DataDirectory);
    _adManager = std::make_shared<Helpers::Ads::AdManager>();
    const std::filesystem::path catalogue = engine::Assets::Path("ResourcesDb.json");
    // The manager is given the folder and not the file, so "data/ResourcesDb.json" would be passed
    // as "data".
    _resourceManager = std::make_shared<Game::Managers::ResourceManager>(catalogue.parent_path().string());

    _container.BindInstance<Helpers::Config::ClientEnvironment>(_environment);
    _container.BindInstance<Game::Config::LevelConfigManager>(_levelConfigManager);
    _container.BindInstance<Helpers::Config::GameConfigManager>(_configManager);
    _container.BindInstance<Game::User::UserDataManager>(_userDataManager);
    _container.BindInstance<Helpers::Ads::AdManager>(_adManager);
    _container.BindInstance<Game::Managers::ResourceManager>(_resourceManager);
    _container.BindSingle<DefaultNamespace::QuillonAnalyticManager>();
}

GameApp::~GameApp() {
    // Scenes first (their components point into these services), then the scene services,
    // then the services, then their scene object.
    if (engine::Runtime* rt = engine::Runtime::TryGet()) rt->scenes().UnloadAll();
    Game::Installers::GameInstaller::ReleaseRetired();
    // The container gives up its hold before the resets below drop this object's own. Both go in
    // the reverse order of creation, from the catalogue back to the configuration.
    _container.Unbind<Game::Managers::ResourceManager>();
    _container.Unbind<Helpers::Ads::AdManager>();
    _container.Unbind<Game::User::UserDataManager>();
    _container.Unbind<Helpers::Config::GameConfigManager>();
    _resourceManager.reset();
    _adManager.reset();
    _userDataManager.reset();
    _configManager.reset();
    if (engine::Runtime::TryGet() && _servicesObject) engine::DestroyImmediate(_servicesObject.Get());
}

void GameApp::Start(engine::SceneManager& scenes) {
    // The scene must be registered before Boot can load it by name.
    RegisterGameScene(scenes, _container);
    auto* boot = _servicesObject->AddComponent<Boot>();
    boot->App = this;
    boot->Scenes = &scenes;
    // Comes last; even a configuration that is ready at once opens the game only from Boot's next
    // Update.
    _configManager->OnInitialize(_options.Environment);
}

// _userDataStarted is raised before the record is read, within the same Update, so code called
// during that read would already get true here.
bool GameApp::IsReady() const { return _configManager && _configManager->IsInitialized && _userDataStarted; }

}  // namespace Game::Content
