#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "mechanics/stubs/MechanicStub.h"

namespace Game::Controllers {

/// Stand-in until the watermark machine is built: the operations the level flow calls;
/// initialising it ends its state at once.
class FligranMachineController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.FligranMachineController";
    FligranMachineController() : MechanicStub(System::LevelStates::OnFiligranMachineState, "Watermark") {}

    void InitFiligranMachine(int columnCount) {
        Record("InitFiligranMachine");
        SkipState();
    }
    void OnTouchBegin() { Record("OnTouchBegin"); }
    void RightSwipe() { Record("RightSwipe"); }
    void LeftSwipe() { Record("LeftSwipe"); }
    /// The watermark picture of the current level; none until the machine exists.
    std::shared_ptr<engine::Sprite> CurrentMoneyFiligranSprite;
    std::shared_ptr<engine::Sprite> GetCurrentMoneyFiligranSprite() const { return CurrentMoneyFiligranSprite; }
};

}  // namespace Game::Controllers
