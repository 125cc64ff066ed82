#pragma once
#include "engine/core/Container.h"

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace Game::Content {

/// Builds the game scene into `scene` and installs it (GameInstaller) into a child container
/// of `appContainer`, which must hold the application's services (player record, configuration,
/// level generation, adverts, sprite catalogue).
void BuildGameScene(engine::Scene& scene, engine::Container& appContainer);

/// Registers the game scene's builder under "Game".
void RegisterGameScene(engine::SceneManager& scenes, engine::Container& appContainer);

}  // namespace Game::Content
