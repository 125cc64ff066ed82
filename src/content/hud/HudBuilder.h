#pragma once
#include "engine/core/Container.h"
#include "engine/core/Transform.h"

namespace Game::Views {
class GameView;
}
namespace Game::UI::Popup {
class SuccessPopup;
}

namespace Game::Content::Hud {

struct HudParts {
    Game::Views::GameView* View = nullptr;
    Game::UI::Popup::SuccessPopup* Success = nullptr;
    /// Shown only while the colour machine runs / while the print machine prints; the scene
    /// adds its own pieces of those states here.
    engine::Transform* ColorPieces = nullptr;
    engine::Transform* PrintPieces = nullptr;
};

/// Builds the HUD canvas (money pill, day label, start controls, map and settings buttons, the
/// mechanic strip and the machines' pieces) with its GameView, and the success popup under
/// `popupParent` (or on the HUD canvas when null). Call before the level flow is installed, so
/// the installer finds this GameView instead of adding a bare one.
HudParts BuildGameHud(engine::Transform* parent, engine::Transform* popupParent = nullptr);

/// After the level flow is installed: injects the success popup and registers it with the
/// scene's popup controller.
void InstallHud(engine::Container& container, const HudParts& parts);

}  // namespace Game::Content::Hud
