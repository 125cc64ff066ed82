#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "mechanics/stubs/MechanicStub.h"

namespace Game::Controllers {

/// Stand-in until the separation machine is built: the operations the level flow calls;
/// initialising it ends its state at once.
class SeparateMoneyController : public MechanicStub {
public:
    static constexpr const char* kLogName = "Game.Controllers.SeparateMoneyController";
    SeparateMoneyController() : MechanicStub(System::LevelStates::OnMoneySeparationState, "Separation") {}

    glm::vec3 BaleCreatePoint{0.0f};
    glm::vec3 GetBaleCreatePoint() const { return BaleCreatePoint; }
    void InitSeparationMachine(engine::Transform* bale, const std::vector<engine::GameObject*>& allMoneyObject) {
        Record("InitSeparationMachine");
        SkipState();
    }
    void SwipeRight() { Record("SwipeRight"); }
    void SwipeLeft() { Record("SwipeLeft"); }
};

}  // namespace Game::Controllers
