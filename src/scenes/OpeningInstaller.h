#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/Object.h"
#include "scenes/StartupSettings.h"

namespace Helpers::Config {
class ClientEnvironment;
}
namespace Game::Config {
class LevelConfigManager;
}
namespace Game::Map {
class MapDataManager;
}
namespace Game::Views {
class OpeningView;
}
namespace Game::UI {
class InfoText;
class TransitionCanvas;
}  // namespace Game::UI
namespace Helpers::Internet {
class InternetConnection;
}

namespace Game::Installers {

/// The opening scene's installer: binds the application-wide services into the application's
/// container, where they outlive the opening scene, and injects the opening view.
class OpeningInstaller : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Installers.OpeningInstaller";

    // Authored in the opening scene.
    engine::Ref<Helpers::Config::ClientEnvironment> _clientEnvironment;
    engine::Ref<Game::Map::MapDataManager> _mapDataManager;
    engine::Ref<Game::Config::LevelConfigManager> _levelConfigManager;
    engine::Ref<Game::Views::OpeningView> _openingView;
    engine::Ref<Helpers::Internet::InternetConnection> _internetConnection;
    engine::Ref<Game::UI::InfoText> _infoText;
    engine::Ref<Game::UI::TransitionCanvas> _transitionCanvas;
    Game::App::StartupSettings Settings;

    /// Extra application-wide bindings (tests, tools), made after the installer's own.
    static inline std::function<void(engine::Container& app)> BindMoreServices;

    /// Run once, after the scene's objects exist and before its first frame. Binding twice in a
    /// run would replace services others already hold, so a second opening scene binds nothing.
    void Install(engine::Container& appContainer);
    engine::Container* container() const { return _container.get(); }

private:
    std::unique_ptr<engine::Container> _container;
};

}  // namespace Game::Installers
