#pragma once
#include "content/game/FloorMachineLooks.h"

namespace Game::Controllers {
class SeparateMoneyController;
}

namespace Game::Content {
/// The separation desk with its bad bin and good tray, and the swipe hints.
Game::Controllers::SeparateMoneyController* BuildSeparateMachine(FloorMachineSite& site);
}  // namespace Game::Content
