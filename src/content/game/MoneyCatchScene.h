#pragma once

namespace Game::Views {
class GameView;
}

namespace Game::Content {

struct SceneParts;

/// The catch arena of the money bonus: the backdrop, the ground, the box with its two volumes,
/// the drop area, the controller on the arena's own object and the camera's pose for it.
void BuildMoneyCatch(SceneParts& s);

/// The bonus's HUD pieces on the game view: the transition look, the timer bar, the floating
/// amount template and its area, and the result panel with its two payout buttons.
void BuildMoneyCatchHud(Game::Views::GameView& view);

}  // namespace Game::Content
