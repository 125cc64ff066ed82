#pragma once
#include <vector>

#include "engine/core/Container.h"
#include "engine/core/Scene.h"

namespace Game::Content {

/// Builds the game scene into `scene` and installs it (GameInstaller) into a child container
/// of `appContainer`, which must hold the application's services (player record, configuration,
/// level generation, adverts, sprite catalogue).
void BuildGameScene(engine::Scene& scene, engine::Container& appContainer);
/// The same build in parts: the scene's objects a few machines at a time, then its dialogs, HUD
/// and installer.
std::vector<engine::SceneStep> GameSceneSteps(engine::Scene& scene, engine::Container& appContainer);

/// Registers the game scene's builder, in its parts, under "Game".
void RegisterGameScene(engine::SceneManager& scenes, engine::Container& appContainer);

}  // namespace Game::Content
