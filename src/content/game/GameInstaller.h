#pragma once
#include <functional>
#include <memory>

#include "engine/core/Container.h"
#include "scenes/SceneInstaller.h"

namespace Game::Installers {

struct LevelFlowContent;

/// The game scene's installer: the scene's container and touch source, then the scene's
/// components and plain services, each component's injection method called once.
class GameInstaller : public SceneInstaller {
public:
    static constexpr const char* kLogName = "Game.Installers.GameInstaller";

    /// The container of the game scene that is loaded, or null between scenes.
    static inline engine::Container* MainContainer = nullptr;

    /// Run once, after the scene's objects exist and before its first frame. `bindScene` adds the
    /// scene's own bindings (HUD services, dialogs) before the level flow's components are injected.
    void Install(engine::Container& appContainer, const LevelFlowContent& content,
                 const std::function<void(engine::Container&)>& bindScene = {});

    void OnDestroy() override;
};

}  // namespace Game::Installers
