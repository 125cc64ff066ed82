#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Container.h"

namespace Game::Installers {

/// What the game and map scenes' installers share: the scene's own injection container, a
/// child of the application's, with the scene's own touch source bound in it. The scene keeps
/// the container until its last object is gone, so no component outlives what it was given.
class SceneInstaller : public engine::Component {
public:
    engine::Container* container() const { return _container.get(); }

protected:
    /// Creates the container and the touch source; null (and logged) when already installed.
    engine::Container* CreateSceneContainer(engine::Container& appContainer);

private:
    std::shared_ptr<engine::Container> _container;
};

}  // namespace Game::Installers
