#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "mechanics/stubs/MechanicStub.h"
#include "vault/AtmMachineStates.h"

namespace Game::Controllers {

/// Stand-in until the ATM is built: the operations the level flow calls;
/// initialising it ends its state at once.
class AtmController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.AtmController";
    AtmController() : MechanicStub(System::LevelStates::OnAtmMachineState, "ATM") {}

    glm::vec3 BaleCreatePoint{0.0f};
    glm::vec3 GetBaleCreatePoint() const { return BaleCreatePoint; }
    void InitAtmMachine(const std::vector<engine::GameObject*>& allMoneyObject, float deltaSlicePos) {
        Record("InitAtmMachine");
        SkipState();
    }
    Game::Controllers::AtmMachineStates AtmMachineStates = Game::Controllers::AtmMachineStates::CardState;
    void TouchBegin(const glm::vec2& position) { Record("TouchBegin"); }
    void TouchMoving(const glm::vec2& position) { Record("TouchMoving"); }
    void TouchEnded(const glm::vec2& position) { Record("TouchEnded"); }
};

}  // namespace Game::Controllers
