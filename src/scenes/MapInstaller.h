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
    /// Binds and injects the map's own components (its canvas manager, items, camera) once they
    /// exist; the plain map scene has none.
    static inline std::function<void(engine::Container& scene, engine::GameObject& root)> BindSceneComponents;

    /// Run once, after the scene's objects exist and before its first frame.
    void Install(engine::Container& appContainer);

    void OnDestroy() override;
};

}  // namespace Game::Installers
