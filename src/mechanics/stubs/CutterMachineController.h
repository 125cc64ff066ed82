#pragma once
#include <glm/glm.hpp>

#include "level/LevelManager.h"
#include "mechanics/stubs/MechanicStub.h"

namespace Game::Controllers {

/// Stand-in until the cutter machine is built: entering its state ends it at once.
class CutterMachineController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.CutterMachineController";
    CutterMachineController() : MechanicStub(System::LevelStates::OnCutterMachineState, "Cutter") {}
    /// Where the bale is built.
    glm::vec3 BaleCreatePoint{0.0f};
    void BuildBale(Game::Managers::LevelManager& lm) override {
        lm.CreateBaleAndMoneys(lm.MoneyCountOnSlice(), 40, BaleCreatePoint, lm.BadMoneyPercentage());
    }
};

}  // namespace Game::Controllers
