#pragma once
#include <glm/glm.hpp>

#include "level/LevelManager.h"
#include "mechanics/stubs/MechanicStub.h"

namespace Game::Controllers {

/// Stand-in until the ATM is built: entering its state ends it at once.
class AtmController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.AtmController";
    AtmController() : MechanicStub(System::LevelStates::OnAtmMachineState, "ATM") {}
    /// Where the bale is built.
    glm::vec3 BaleCreatePoint{0.0f};
    void BuildBale(Game::Managers::LevelManager& lm) override {
        lm.CreateSmallBale(20, BaleCreatePoint, 0, {0.0f, -90.0f, 0.0f});
    }
};

}  // namespace Game::Controllers
