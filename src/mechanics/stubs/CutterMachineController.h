#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "mechanics/stubs/MechanicStub.h"

namespace Game::Controllers {

/// Stand-in until the cutter machine is built: the operations the level flow calls;
/// initialising it ends its state at once.
class CutterMachineController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.CutterMachineController";
    CutterMachineController() : MechanicStub(System::LevelStates::OnCutterMachineState, "Cutter") {}

    /// Where the cutter's bale is built.
    glm::vec3 BaleCreatePoint{0.0f};
    glm::vec3 GetCreateBalePoint() const { return BaleCreatePoint; }
    void InitCutterMachine(engine::Transform* bale, const std::vector<engine::GameObject*>& allMoneyObject) {
        Record("InitCutterMachine");
        SkipState();
    }
    /// Touches reach the cutter only while this is true.
    bool IsStateReady = false;
    void OnTouchBegin() { Record("OnTouchBegin"); }
    void OnTouchMoving(const glm::vec3& movement) { Record("OnTouchMoving"); }
    void OnTouchEnded() { Record("OnTouchEnded"); }
};

}  // namespace Game::Controllers
