#pragma once
#include "content/game/FloorMachineLooks.h"

namespace Game::Controllers {
class CutterMachineController;
}

namespace Game::Content {
/// The guillotine, its money box and its hint, on the first plot past the print line.
Game::Controllers::CutterMachineController* BuildCutterMachine(FloorMachineSite& site);
}  // namespace Game::Content
