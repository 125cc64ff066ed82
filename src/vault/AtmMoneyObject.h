#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {
class Rigidbody;
}

namespace Game::GameObjects {

/// Marks the collider of the sort-ATM's money slot.
class AtmMoneySlot : public engine::Component {};

/// Added to a note for one sort-ATM attempt and taken off again when the attempt is cleared.
class AtmMoneyObject : public engine::Component {
public:
    bool IsInMachine = false;
    bool IsOnSlot = false;
    glm::vec3 StartPosition{0.0f};
    glm::vec3 OnSlotPosition{0.0f};
    glm::vec3 StartRotation{0.0f};

    /// The collider and body the attempt added to the pooled note (null when the note already
    /// had its own), removed with this component.
    engine::Collider* AddedCollider = nullptr;
    engine::Rigidbody* AddedBody = nullptr;
    /// The note's own body fell under gravity before the attempt held it still.
    bool BodyUsedGravity = false;

    void OnTriggerEnter(engine::Collider& other) override {
        if (!other.gameObject().GetComponent<AtmMoneySlot>()) return;
        IsOnSlot = true;
        OnSlotPosition = other.transform().position();
    }
    void OnTriggerExit(engine::Collider& other) override {
        if (other.gameObject().GetComponent<AtmMoneySlot>()) IsOnSlot = false;
    }
};

}  // namespace Game::GameObjects
