#pragma once
#include <glm/glm.hpp>

#include "level/LevelManager.h"
#include "mechanics/stubs/MechanicStub.h"

namespace Game::Controllers {

/// Stand-in until the separation table is built: entering its state ends it at once.
class SeparateMoneyController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.SeparateMoneyController";
    SeparateMoneyController() : MechanicStub(System::LevelStates::OnMoneySeparationState, "Separation") {}
    /// Where the bale is built.
    glm::vec3 BaleCreatePoint{0.0f};
    void BuildBale(Game::Managers::LevelManager& lm) override {
        lm.CreateSmallBale(10, BaleCreatePoint, lm.BadMoneyPercentage() + 10, {0.0f, -90.0f, 90.0f});
    }
};

}  // namespace Game::Controllers
