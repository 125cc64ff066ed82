#pragma once
#include "vault/MechanicStub.h"

namespace Game::Controllers {

/// Stand-in until the gift screen is built: entering its state ends it at once.
class GiftController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.GiftController";
    GiftController() : MechanicStub(System::LevelStates::OnGiftState, "Gift") {}
    // Plays over what the level left on the desk.
    bool ClearsSceneOnEnter() const override { return false; }
};

}  // namespace Game::Controllers
