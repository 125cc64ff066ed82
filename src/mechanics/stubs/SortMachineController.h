#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "mechanics/stubs/MechanicStub.h"
#include "mechanics/stubs/SortBale.h"

namespace Game::Controllers {

/// Stand-in until the sort machine is built: the operations the level flow calls;
/// initialising it ends its state at once.
class SortMachineController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.SortMachineController";
    SortMachineController() : MechanicStub(System::LevelStates::OnSortMachineState, "Sort") {}

    void InitSortMachine() {
        Record("InitSortMachine");
        SkipState();
    }
    /// The sort bales of the current state; ClearScene returns them to the pool.
    std::vector<Game::GameObjects::SortBale*> AllSortBales;
    void TouchBegin(const glm::vec2& position) { Record("TouchBegin"); }
    void MovingTouch() { Record("MovingTouch"); }
    void TouchEnded() { Record("TouchEnded"); }
};

}  // namespace Game::Controllers
