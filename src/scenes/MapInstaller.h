#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Container.h"
#include "scenes/SceneInstaller.h"

namespace Game::Map {
class MapManager;
}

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
    /// The part of Install that may run behind the scene on screen, in a part built ahead: the
    /// container and the injections, which read nothing that can change before the map shows.
    /// Install then only publishes the container and lays out the items for the money of now.
    void Prepare(engine::Container& appContainer);

    void OnDestroy() override;

private:
    /// The map's own components, in the order they rely on each other: the canvas first, the
    /// scene's controller last, once everything it collects is injected.
    void InjectMapComponents(engine::Container& container);

    bool _prepared = false;
    // The managers injected ahead; each lays out its items once the map shows.
    std::vector<engine::Ref<Game::Map::MapManager>> _managers;
};

}  // namespace Game::Installers
