#pragma once
#include "mechanics/stubs/MechanicStub.h"

namespace Game::Controllers {

/// Stand-in until the sort machine is built: entering its state ends it at once.
class SortMachineController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.SortMachineController";
    SortMachineController() : MechanicStub(System::LevelStates::OnSortMachineState, "Sort") {}
};

}  // namespace Game::Controllers
