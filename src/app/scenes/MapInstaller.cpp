/*
 * Builds a service container for a map scene on top of the application's container, so lookups can
 * reach both, and wires the scene's components by hand. Install creates the touch source first,
 * then injects the canvas, cameras, items and managers, and runs the optional BindSceneComponents
 * hook last. OnDestroy does not free the container but parks it in a static slot, which the next
 * Install, a later OnDestroy or ReleaseRetired empties.
 */
#include "app/scenes/MapInstaller.h"

#include "app/scenes/TavoSceneManager.h"
#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "input/TouchInteractor.h"
#include "map/MapCameraController.h"
#include "map/MapCanvasManager.h"
#include "map/MapItem.h"
#include "map/MapManager.h"
#include "map/data/MapDataManager.h"
#include "services/ads/AdManager.h"
#include "ui/transitions/TransitionCanvas.h"
#include "userdata/UserDataManager.h"

namespace Game::Installers {

namespace {
// Kept until the next map scene installs: components being destroyed with the old scene may
// still reach the services it holds.
std::unique_ptr<engine::Container>& Retired() {
    static std::unique_ptr<engine::Container> retired;
    return retired;
}
}  // namespace

void MapInstaller::Install(engine::Container& appContainer) {
    if (_container) {
        LogSystem::LogManager::LogWarning(this, "Installed twice; the second call is ignored");
        return;
    }
    Retired().reset();
    _container = std::make_unique<engine::Container>(&appContainer);
    MainContainer = _container.get();

    engine::GameObject* touchObject = engine::GameObject::Create("TouchSystem", gameObject().scene());
    auto* touch = TouchSystem::TouchInteractor::AddTouchSource(*touchObject);
    _container->BindInstance<TouchSystem::TouchInteractor>(touch);

    InjectMapComponents(*_container, touch);
    if (BindSceneComponents) BindSceneComponents(*_container, gameObject());
}

void MapInstaller::InjectMapComponents(engine::Container& c, TouchSystem::TouchInteractor* touch) {
    engine::Scene* scene = gameObject().scene();
    // Type searches can also return components of another loaded scene, so each result is checked
    // against this installer's own scene.
    auto inScene = [scene](auto* component) { return component && component->gameObject().scene() == scene; };
    Game::Map::MapCanvasManager* canvas = engine::FindObjectOfType<Game::Map::MapCanvasManager>(true);
    if (!inScene(canvas)) canvas = nullptr;
    // Without a canvas nothing below is injected, yet Install still goes on to its
    // BindSceneComponents hook.
    if (!canvas) {
        LogSystem::LogManager::LogWarning(this, "The map scene has no canvas manager; the plain scene stays");
        return;
    }
    c.BindInstance<Game::Map::MapCanvasManager>(canvas);
    auto* user = c.TryResolve<Game::User::UserDataManager>();
    canvas->OnInject(c.TryResolve<Game::UI::TransitionCanvas>(), user);
    // The lambda captures nothing, so it does not depend on this installer staying alive.
    canvas->LoadGameScene = [] {
        SceneUtils::TavoSceneManager::LoadScene(SceneUtils::TavoScene::Game,
                                                SceneUtils::TavoSceneManager::AppTransition);
    };
    for (auto* camera : engine::FindObjectsOfType<Game::Map::MapCameraController>(true))
        if (inScene(camera)) camera->OnInject();
    for (auto* item : engine::FindObjectsOfType<Game::Map::MapItem>(true))
        if (inScene(item)) item->OnInject(canvas);
    for (auto* manager : engine::FindObjectsOfType<Game::Map::MapManager>(true)) {
        if (!inScene(manager)) continue;
        manager->OnInject(canvas, c.TryResolve<Game::Map::MapDataManager>(), user,
                          c.TryResolve<Helpers::Ads::AdManager>(), touch);
        // Runs only after the canvas, cameras, items and this manager have their dependencies.
        manager->OnSceneCreated();
    }
}

void MapInstaller::OnDestroy() {
    // A newer map scene may already have published its own container; the comparison keeps that
    // one in place.
    if (MainContainer == _container.get()) MainContainer = nullptr;
    Retired() = std::move(_container);
}

void MapInstaller::ReleaseRetired() { Retired().reset(); }

}  // namespace Game::Installers
