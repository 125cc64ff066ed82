#include "scenes/MapInstaller.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"

namespace Game::Installers {

void MapInstaller::Install(engine::Container& appContainer) {
    engine::Container* c = CreateSceneContainer(appContainer);
    if (!c) return;
    MainContainer = c;
    if (BindSceneComponents) BindSceneComponents(*c, gameObject());
}

void MapInstaller::OnDestroy() {
    if (MainContainer == container()) MainContainer = nullptr;
}

}  // namespace Game::Installers
