#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "mechanics/stubs/MechanicStub.h"
#include "vault/AtmMachineStates.h"

namespace Game::Controllers {

/// Stand-in until the sort-ATM machine is built: the operations the level flow calls;
/// initialising it ends its state at once.
class SortAtmMachineController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.SortAtmMachineController";
    SortAtmMachineController() : MechanicStub(System::LevelStates::OnSortAtmMachineState, "Sort-ATM") {}

    void InitSortAtmMachine(int baleCount) {
        Record("InitSortAtmMachine");
        SkipState();
    }
    Game::Controllers::AtmMachineStates AtmMachineStates = Game::Controllers::AtmMachineStates::CardState;
    void TouchBegin(const glm::vec2& position) { Record("TouchBegin"); }
    void TouchMoving(const glm::vec2& position) { Record("TouchMoving"); }
    void TouchEnded(const glm::vec2& position) { Record("TouchEnded"); }
};

}  // namespace Game::Controllers
