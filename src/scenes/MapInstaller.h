#pragma once
#include <functional>
#include <memory>

#include "engine/core/Container.h"
#include "scenes/SceneInstaller.h"

namespace Game::Installers {

/// The map scene's installer: the scene's container and touch source, and the map's components.
class MapInstaller : public SceneInstaller {
public:
    static constexpr const char* kLogName = "Game.Installers.MapInstaller";

    /// The container of the map scene that is loaded, or null between scenes.
    static inline engine::Container* MainContainer = nullptr;
    /// Binds and injects anything else a scene adds on top of the map's own components.
    static inline std::function<void(engine::Container& scene, engine::GameObject& root)> BindSceneComponents;

    /// Run once, after the scene's objects exist and before its first frame.
    void Install(engine::Container& appContainer);

    void OnDestroy() override;

private:
    /// The map's own components, in the order they rely on each other: the canvas first, the
    /// scene's controller last, once everything it collects is injected.
    void InjectMapComponents(engine::Container& container);
};

}  // namespace Game::Installers
