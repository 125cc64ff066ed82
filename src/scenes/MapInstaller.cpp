/*
 * Sets up the map scene in two stages. Prepare creates the scene's container and injects the
 * canvas, cameras, items and managers; Install publishes that container and has the managers lay
 * out their items. Install calls Prepare itself, so a scene that was not built ahead takes the
 * same path, and the managers pass from one stage to the other in _managers.
 */
#include "scenes/MapInstaller.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "input/TouchInteractor.h"
#include "map/MapCameraController.h"
#include "map/MapCanvasManager.h"
#include "map/MapItem.h"
#include "map/MapManager.h"
#include "map/data/MapDataManager.h"
#include "scenes/TavoSceneManager.h"
#include "services/ads/AdManager.h"
#include "ui/transitions/TransitionCanvas.h"
#include "userdata/UserDataManager.h"

namespace Game::Installers {

void MapInstaller::Prepare(engine::Container& appContainer) {
    if (_prepared) return;
    engine::Container* c = CreateSceneContainer(appContainer);
    if (!c) return;
    _prepared = true;
    InjectMapComponents(*c);
}

void MapInstaller::Install(engine::Container& appContainer) {
    Prepare(appContainer);
    engine::Container* c = container();
    // The published pointer doubles as the done mark: a second Install finds its own container
    // there and does not lay out the items again.
    if (!c || MainContainer == c) return;
    MainContainer = c;
    // The items' looks and prices follow the money the player has as the map shows.
    for (const auto& ref : _managers)
        if (Game::Map::MapManager* manager = ref.Get()) manager->OnSceneCreated();
    _managers.clear();
    if (BindSceneComponents) BindSceneComponents(*c, gameObject());
}

void MapInstaller::InjectMapComponents(engine::Container& c) {
    engine::Scene* scene = gameObject().scene();
    // A scene prepared ahead exists beside the one on screen and a search can return objects of
    // either, so results are checked against this installer's scene.
    auto inScene = [scene](auto* component) { return component && component->gameObject().scene() == scene; };
    Game::Map::MapCanvasManager* canvas = engine::FindObjectOfType<Game::Map::MapCanvasManager>(true);
    if (!inScene(canvas)) canvas = nullptr;
    // Without a canvas nothing is injected and _managers stays empty; Install still publishes the
    // container and runs BindSceneComponents.
    if (!canvas) {
        LogSystem::LogManager::LogWarning(this, "The map scene has no canvas manager; the plain scene stays");
        return;
    }
    c.BindInstance<Game::Map::MapCanvasManager>(canvas);
    auto* user = c.TryResolve<Game::User::UserDataManager>();
    canvas->OnInject(c.TryResolve<Game::UI::TransitionCanvas>(), user);
    canvas->LoadGameScene = [] {
        SceneUtils::TavoSceneManager::LoadScene(SceneUtils::TavoScene::Game,
                                                SceneUtils::TavoSceneManager::AppTransition);
    };
    for (auto* camera : engine::FindObjectsOfType<Game::Map::MapCameraController>(true))
        if (inScene(camera)) camera->OnInject();
    for (auto* item : engine::FindObjectsOfType<Game::Map::MapItem>(true))
        if (inScene(item)) item->OnInject(canvas);
    auto* touch = c.TryResolve<TouchSystem::TouchInteractor>();
    for (auto* manager : engine::FindObjectsOfType<Game::Map::MapManager>(true)) {
        if (!inScene(manager)) continue;
        manager->OnInject(canvas, c.TryResolve<Game::Map::MapDataManager>(), user,
                          c.TryResolve<Helpers::Ads::AdManager>(), touch);
        _managers.push_back(manager);
    }
}

void MapInstaller::OnDestroy() {
    // Another map scene may have published its container by now; the comparison leaves that one in
    // place.
    if (MainContainer == container()) MainContainer = nullptr;
}

}  // namespace Game::Installers
