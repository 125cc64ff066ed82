/*
 * Builds the application-wide services when the opening scene is installed and binds them into the
 * application's container. Components authored in the scene are kept alive and bound first,
 * because the services created after them take the environment and the internet connection as
 * arguments. The application container is then published, and the opening view comes last, since
 * it looks its services up from what is bound by then.
 */
#include "scenes/OpeningInstaller.h"

#include <filesystem>

#include "config/ClientEnvironment.h"
#include "config/GameConfigManager.h"
#include "core/LogManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "input/TouchInteractor.h"
#include "level/LevelConfigManager.h"
#include "level/ResourceManager.h"
#include "map/data/MapDataManager.h"
#include "scenes/ContainerManager.h"
#include "scenes/OpeningView.h"
#include "sdk/Attribution.h"
#include "services/ads/AdManager.h"
#include "services/analytics/FacebookInitializer.h"
#include "services/analytics/QuillonAnalyticManager.h"
#include "services/internet/InternetConnection.h"
#include "services/notifications/NotificationManager.h"
#include "ui/messages/InfoText.h"
#include "ui/transitions/TransitionCanvas.h"
#include "userdata/UserDataManager.h"

namespace Game::Installers {

using LogSystem::LogManager;

namespace {
// Moves an authored component from the scene's lifetime to the application's and binds it under
// its own type. An unset reference gives null and binds nothing, so callers have to cope with a
// missing component.
template <typename T>
T* KeepForTheRun(engine::Container& app, engine::Ref<T>& authored) {
    T* component = authored.Get();
    if (!component) return nullptr;
    // Bound application-wide, so it must not go with the opening scene.
    engine::DontDestroyOnLoad(&component->gameObject());
    app.BindInstance<T>(component);
    return component;
}
}  // namespace

void OpeningInstaller::Install(engine::Container& appContainer) {
    if (_container) {
        LogManager::LogWarning(this, "Installed twice; the second call is ignored");
        return;
    }
    // The child container marks this installer as used and is what container() returns; the
    // services below go into its parent, the application's container.
    _container = std::make_unique<engine::Container>(&appContainer);
    engine::Container& app = *_container->parent();
    // The player record's manager stands for the whole set: if it is bound, an earlier opening
    // scene has already done this work.
    if (app.HasBinding<Game::User::UserDataManager>()) {
        LogManager::LogWarning(this,
                               "The application services are already bound; the opening scene binds nothing");
        return;
    }

    DefaultNamespace::FacebookInitializer().OnInitialize();

    // The application-wide touch source must outlive the opening scene it is created in.
    if (TouchSystem::TouchInteractor* touch = TouchSystem::TouchInteractor::InitializeTouchSystem(app))
        engine::DontDestroyOnLoad(&touch->gameObject());

    auto* environment = KeepForTheRun(app, _clientEnvironment);
    auto* mapData = KeepForTheRun(app, _mapDataManager);
    KeepForTheRun(app, _levelConfigManager);
    auto* internet = KeepForTheRun(app, _internetConnection);
    // The overlays are their own canvases; they keep themselves for the run.
    if (auto* info = _infoText.Get()) {
        info->OnInstaller();
        app.BindInstance<Game::UI::InfoText>(info);
    }
    if (auto* transition = _transitionCanvas.Get()) {
        transition->OnInstaller();
        app.BindInstance<Game::UI::TransitionCanvas>(transition);
    }
    // The player record's manager is built from *environment and env is read from it, so an
    // environment must exist from here on, even if the scene has none.
    if (!environment) {
        LogManager::LogWarning(this, "No client environment in the scene; using the settings' environment");
        auto* go = engine::GameObject::Create("ClientEnvironment");
        engine::DontDestroyOnLoad(go);
        environment = go->AddComponent<Helpers::Config::ClientEnvironment>(Settings.Environment);
        app.BindInstance<Helpers::Config::ClientEnvironment>(environment);
    }
    const Helpers::Config::EnvironmentType env = environment->EnvironmentType;

    app.BindSingle<DefaultNamespace::QuillonAnalyticManager>();
    // This factory and the others that capture by reference use locals of Install, so they have to
    // run before it returns.
    auto& config = app.BindSingle<Helpers::Config::GameConfigManager>([&](engine::Container&) {
        auto manager = std::make_shared<Helpers::Config::GameConfigManager>();
        if (!Settings.ConfigUrl.empty()) manager->SetUrlPrefix(Settings.ConfigUrl);
        return manager;
    });
    // Bound ahead of the notification and advert managers, which are handed its address.
    auto& user = app.BindSingle<Game::User::UserDataManager>([&](engine::Container&) {
        return std::make_shared<Game::User::UserDataManager>(*environment, Settings.DataDirectory);
    });
    // ResourceManager takes a directory, so the catalogue file is located first and its parent
    // folder is passed on.
    app.BindSingle<Game::Managers::ResourceManager>([](engine::Container&) {
        const std::filesystem::path catalogue = engine::Assets::Path("ResourcesDb.json");
        return std::make_shared<Game::Managers::ResourceManager>(catalogue.parent_path().string());
    });
    app.BindSingle<Helpers::MobileNotification::NotificationManager>([&](engine::Container&) {
        return std::make_shared<Helpers::MobileNotification::NotificationManager>(&user, &config);
    });
    // The internet connection may be null here, when the scene has none authored.
    app.BindSingle<Helpers::Ads::AdManager>(
        [&](engine::Container&) { return std::make_shared<Helpers::Ads::AdManager>(internet, &user); });
    // Runs before the opening view resolves its services, so bindings added here are there for it
    // to find.
    if (BindMoreServices) BindMoreServices(app);
    // Has to wait until the player record's manager exists, although the component itself was
    // bound much earlier.
    if (mapData) mapData->OnInject(&user);

    // The token identifies the publisher's account: it comes from the settings and is never logged.
    if (!Settings.AttributionAppToken.empty() &&
        !Game::App::StartupSettings::IsValidAppToken(Settings.AttributionAppToken))
        LogManager::LogWarning(this, "The attribution app token is not 12 lowercase letters or digits");
    // The format check above only warns, so this call is made whatever the token. The second
    // argument is true in every environment except Production.
    sdk::Attribution::Get().Initialize(Settings.AttributionAppToken,
                                       env != Helpers::Config::EnvironmentType::Production);

    // Published only after the bindings above are made, so code reading it from outside does not
    // meet a half-filled container.
    ContainerManager::MainContainer = &app;

    if (auto* view = _openingView.Get())
        view->OnInstaller(app);
    else
        LogManager::LogWarning(this, "No opening view in the scene; start-up will not run");
}

}  // namespace Game::Installers
