/*
 * Creates a scene's container as a child of the application's and binds a touch source created in
 * that same scene. The container is shared between the installer and the scene.
 */
#include "scenes/SceneInstaller.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "input/TouchInteractor.h"

namespace Game::Installers {

engine::Container* SceneInstaller::CreateSceneContainer(engine::Container& appContainer) {
    if (_container) {
        LogSystem::LogManager::LogWarning("Game.Installers.SceneInstaller",
                                          "Installed twice; the second call is ignored");
        return nullptr;
    }
    _container = std::make_shared<engine::Container>(&appContainer);
    // The scene's share keeps the container alive even if this installer is destroyed before the
    // scene's other objects.
    if (engine::Scene* scene = gameObject().scene()) scene->KeepUntilUnloaded(_container);
    engine::GameObject* touchObject = engine::GameObject::Create("TouchSystem", gameObject().scene());
    _container->BindInstance<TouchSystem::TouchInteractor>(
        TouchSystem::TouchInteractor::AddTouchSource(*touchObject));
    return _container.get();
}

}  // namespace Game::Installers
