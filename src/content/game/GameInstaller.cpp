/*
 * Makes the game scene's container, lets the caller add bindings, then installs the level flow,
 * which needs those bindings in place.
 */
#include "content/game/GameInstaller.h"

#include "content/game/LevelFlowInstaller.h"
#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

namespace Game::Installers {

void GameInstaller::Install(engine::Container& appContainer, const LevelFlowContent& content,
                            const std::function<void(engine::Container&)>& bindScene) {
    engine::Container* c = CreateSceneContainer(appContainer);
    if (!c) return;
    MainContainer = c;
    if (bindScene) bindScene(*c);
    InstallLevelFlow(*c, gameObject(), content);
}

void GameInstaller::OnDestroy() {
    // Cleared only while it still points to this scene's container, so a newer scene that has
    // already installed keeps its own.
    if (MainContainer == container()) MainContainer = nullptr;
}

}  // namespace Game::Installers
