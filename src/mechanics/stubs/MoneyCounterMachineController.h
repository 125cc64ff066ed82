#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "mechanics/stubs/MechanicStub.h"

namespace Game::Controllers {

/// Stand-in until the counting machine is built: the operations the level flow calls;
/// initialising it ends its state at once.
class MoneyCounterMachineController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.MoneyCounterMachineController";
    MoneyCounterMachineController() : MechanicStub(System::LevelStates::OnMoneyCounterMachineSate, "Counting") {}

    glm::vec3 BaleCreatePoint{0.0f};
    glm::vec3 GetBaleCreatePoint() const { return BaleCreatePoint; }
    void InitMoneyCounterMachine(engine::Transform* bale, const std::vector<engine::GameObject*>& allMoneyObject,
                                 float deltaSlicePos) {
        Record("InitMoneyCounterMachine");
        SkipState();
    }
    void OnTouchBegin() { Record("OnTouchBegin"); }
    void OnTouchStationary() { Record("OnTouchStationary"); }
    void OnTouchEnded() { Record("OnTouchEnded"); }
};

}  // namespace Game::Controllers
