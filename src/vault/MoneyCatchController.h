#pragma once
#include "vault/MechanicStub.h"

namespace Game::Controllers {

/// Stand-in until the money-catch bonus is built: entering its state ends it at once.
class MoneyCatchController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.MoneyCatchController";
    MoneyCatchController() : MechanicStub(System::LevelStates::OnMoneyCatchState, "Money-catch") {}
    // Plays over what the level left on the desk.
    bool ClearsSceneOnEnter() const override { return false; }
};

}  // namespace Game::Controllers
