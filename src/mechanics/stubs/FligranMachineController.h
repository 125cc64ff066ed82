#pragma once
#include <memory>

#include "engine/render/Texture.h"
#include "mechanics/stubs/MechanicStub.h"

namespace Game::Controllers {

/// Stand-in until the watermark machine is built: entering its state ends it at once.
class FligranMachineController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.FligranMachineController";
    FligranMachineController() : MechanicStub(System::LevelStates::OnFiligranMachineState, "Watermark") {}

    /// The watermark picture of the current level; none until the machine exists.
    std::shared_ptr<engine::Sprite> CurrentMoneyFiligranSprite;
    std::shared_ptr<engine::Sprite> GetCurrentMoneyFiligranSprite() const { return CurrentMoneyFiligranSprite; }
};

}  // namespace Game::Controllers
