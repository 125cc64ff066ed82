#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Game::GameObjects {

/// Added to a note for one sort-ATM attempt; ClearScene takes it off again.
class AtmMoneyObject : public engine::Component {
public:
    bool IsInMachine = false;
    bool IsOnSlot = false;
    glm::vec3 StartPosition{0.0f};
    glm::vec3 OnSlotPosition{0.0f};
    glm::vec3 StartRotation{0.0f};
};

}  // namespace Game::GameObjects
