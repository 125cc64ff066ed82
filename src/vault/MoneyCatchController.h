#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "mechanics/stubs/MechanicStub.h"
#include "vault/MoneyCatchState.h"

namespace Game::Controllers {

/// Stand-in until the money-catch bonus is built: the operations the level flow calls;
/// initialising it ends its state at once.
class MoneyCatchController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.MoneyCatchController";
    MoneyCatchController() : MechanicStub(System::LevelStates::OnMoneyCatchState, "Money-catch") {}

    void InitMoneyCatch() {
        Record("InitMoneyCatch");
        SkipState();
    }
    /// Touches stop reaching the bonus once its time is up.
    bool IsTimeUp = false;
    Game::Controllers::MoneyCatchState MoneyCatchState = Game::Controllers::MoneyCatchState::Success;
    void TouchBegin() { Record("TouchBegin"); }
    void MovingTouch() { Record("MovingTouch"); }
    void TouchEnded() { Record("TouchEnded"); }
};

}  // namespace Game::Controllers
