#pragma once
#include <glm/glm.hpp>

#include "level/LevelManager.h"
#include "mechanics/stubs/MechanicStub.h"

namespace Game::Controllers {

/// Stand-in until the counting machine is built: entering its state ends it at once.
class MoneyCounterMachineController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.MoneyCounterMachineController";
    MoneyCounterMachineController() : MechanicStub(System::LevelStates::OnMoneyCounterMachineSate, "Counting") {}
    /// Where the bale is built.
    glm::vec3 BaleCreatePoint{0.0f};
    void BuildBale(Game::Managers::LevelManager& lm) override {
        lm.CreateSmallBale(52, BaleCreatePoint, -1, {0.0f, -90.0f, 90.0f});
    }
};

}  // namespace Game::Controllers
