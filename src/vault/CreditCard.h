#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace Game::GameObjects {

/// Marks the collider of an ATM's card slot.
class AtmCardSlot : public engine::Component {};

/// The credit card of both ATM machines: where it rests and whether it touches or is inside
/// the slot. Its trigger volume reports the slot.
class CreditCard : public engine::Component {
public:
    bool IsInMachine = false;
    bool IsOnSlot = false;
    /// The rest position, recorded when the card has arrived.
    glm::vec3 StartPosition{0.0f};
    /// The slot's position, recorded on contact.
    glm::vec3 OnSlotPosition{0.0f};
    /// The card has arrived at its rest position.
    bool ReadyToUse = false;

    void OnTriggerEnter(engine::Collider& other) override {
        if (!other.gameObject().GetComponent<AtmCardSlot>()) return;
        IsOnSlot = true;
        OnSlotPosition = other.transform().position();
    }
    void OnTriggerExit(engine::Collider& other) override {
        if (other.gameObject().GetComponent<AtmCardSlot>()) IsOnSlot = false;
    }
};

}  // namespace Game::GameObjects
