#pragma once
#include "content/game/FloorMachineLooks.h"

namespace Game::Controllers {
class MoneyCounterMachineController;
}

namespace Game::Content {
/// The counting machine with its two trays, display, smoke and value labels.
Game::Controllers::MoneyCounterMachineController* BuildCounterMachine(FloorMachineSite& site);
}  // namespace Game::Content
