#include "content/game/GameInstaller.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "input/TouchInteractor.h"
#include "content/game/LevelFlowInstaller.h"

namespace Game::Installers {

namespace {
// The container of the scene being unloaded: its plain services stay alive until the whole
// scene is gone (other components may still reach them while being destroyed) and are
// released when the next game scene installs.
std::unique_ptr<engine::Container>& Retired() {
    static std::unique_ptr<engine::Container> retired;
    return retired;
}
}  // namespace

void GameInstaller::Install(engine::Container& appContainer, const LevelFlowContent& content,
                            const std::function<void(engine::Container&)>& bindScene) {
    if (_container) {
        LogSystem::LogManager::LogWarning(this, "Installed twice; the second call is ignored");
        return;
    }
    Retired().reset();
    _container = std::make_unique<engine::Container>(&appContainer);
    MainContainer = _container.get();

    // The scene's own touch source, which every scene component receives.
    engine::GameObject* touchObject = engine::GameObject::Create("TouchSystem", gameObject().scene());
    TouchSystem::TouchInteractor* touch = TouchSystem::TouchInteractor::AddTouchSource(*touchObject);
    _container->BindInstance<TouchSystem::TouchInteractor>(touch);
    if (bindScene) bindScene(*_container);

    InstallLevelFlow(*_container, gameObject(), content);
}

void GameInstaller::OnDestroy() {
    if (MainContainer == _container.get()) MainContainer = nullptr;
    Retired() = std::move(_container);
}

void GameInstaller::ReleaseRetired() { Retired().reset(); }

}  // namespace Game::Installers
