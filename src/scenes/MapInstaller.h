#pragma once
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Container.h"

namespace Game::Installers {

/// The map scene's installer: owns the scene's container (a child of the application's),
/// creates the scene's touch source and binds the scene's components.
class MapInstaller : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Installers.MapInstaller";

    /// The container of the map scene that is loaded, or null between scenes.
    static inline engine::Container* MainContainer = nullptr;
    /// Binds and injects the map's own components (its canvas manager, items, camera) once they
    /// exist; the plain map scene has none.
    static inline std::function<void(engine::Container& scene, engine::GameObject& root)> BindSceneComponents;

    /// Run once, after the scene's objects exist and before its first frame.
    void Install(engine::Container& appContainer);
    engine::Container* container() const { return _container.get(); }

    void OnDestroy() override;
    /// Frees the services of an unloaded map scene now (at shutdown).
    static void ReleaseRetired();

private:
    std::unique_ptr<engine::Container> _container;
};

}  // namespace Game::Installers
