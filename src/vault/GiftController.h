#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "mechanics/stubs/MechanicStub.h"

namespace Game::Controllers {

/// Stand-in until the gift screen is built: the operations the level flow calls;
/// initialising it ends its state at once.
class GiftController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.GiftController";
    GiftController() : MechanicStub(System::LevelStates::OnGiftState, "Gift") {}

    void InitGiftController() {
        Record("InitGiftController");
        SkipState();
    }
};

}  // namespace Game::Controllers
