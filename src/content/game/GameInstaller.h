#pragma once
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Container.h"

namespace Game::Installers {

struct LevelFlowContent;

/// The game scene's installer: owns the scene's injection container (a child of the
/// application's), creates the scene's touch source, binds the scene's components and plain
/// services and calls each component's injection method. It lives on the scene's root, so the
/// container goes when the scene goes.
class GameInstaller : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Installers.GameInstaller";

    /// The container of the game scene that is loaded, or null between scenes.
    static inline engine::Container* MainContainer = nullptr;

    /// Run once, after the scene's objects exist and before its first frame. `bindScene` adds the
    /// scene's own bindings (HUD services, dialogs) before the level flow's components are injected.
    void Install(engine::Container& appContainer, const LevelFlowContent& content,
                 const std::function<void(engine::Container&)>& bindScene = {});
    engine::Container* container() const { return _container.get(); }

    void OnDestroy() override;
    /// Frees the services of an unloaded game scene now (at shutdown, before the application's
    /// container goes).
    static void ReleaseRetired();

private:
    std::unique_ptr<engine::Container> _container;
};

}  // namespace Game::Installers
