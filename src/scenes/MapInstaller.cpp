#include "scenes/MapInstaller.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "input/TouchInteractor.h"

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
    _container->BindInstance<TouchSystem::TouchInteractor>(TouchSystem::TouchInteractor::AddTouchSource(*touchObject));

    if (BindSceneComponents) BindSceneComponents(*_container, gameObject());
}

void MapInstaller::OnDestroy() {
    if (MainContainer == _container.get()) MainContainer = nullptr;
    Retired() = std::move(_container);
}

void MapInstaller::ReleaseRetired() { Retired().reset(); }

}  // namespace Game::Installers
