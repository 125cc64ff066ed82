#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "vault/AtmMachineStates.h"

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace Game::Content {

struct SceneParts;

/// Keeps a screen-canvas panel over a flat rectangle of the world (a machine's screen): placed
/// at the rectangle's centre and scaled so its design width spans it.
class WorldRectFollower : public engine::Component {
public:
    engine::Ref<engine::Transform> BottomLeft;
    engine::Ref<engine::Transform> TopRight;
    float DesignWidth = 1000.0f;
    void LateUpdate() override;
};

/// Keeps a screen-canvas label over a point of the world (a price tag).
class WorldPointFollower : public engine::Component {
public:
    engine::Ref<engine::Transform> Target;
    void LateUpdate() override;
};

/// The looks of the credit card, one drawn for every card step.
std::vector<std::shared_ptr<engine::Material>> CreditCardMaterials();
/// Draws the card looks ahead, as a part of their own: they are the largest piece of the ATMs.
void BuildCardLooks(SceneParts& s);
/// The card's box, its face picture on the top; and its size.
std::shared_ptr<engine::Mesh> CreditCardMesh();
inline constexpr glm::vec3 kCreditCardSize{0.62f, 0.03f, 0.4f};

/// One line of what to do over a machine's screen, in ink on a white shadow, kept current from
/// `line` every frame.
void AddHintLine(engine::Transform* parent, std::function<std::string()> line);

/// What a card-and-pay machine (the ATM, the sort-ATM) asks for at its step; the two differ only
/// in how an overpay is undone and how notes are paid.
template <typename Machine>
std::string AtmStepLine(const Machine& machine, const char* tooMuch, const char* pay) {
    auto* card = machine.CardController();
    auto* screen = machine.Screen();
    if (machine.AtmMachineStates == Game::Controllers::AtmMachineStates::CardState)
        return card && card->GetCreditCard() && card->GetCreditCard()->IsInMachine ? "READING CARD..."
                                                                                   : "SLIDE THE CARD IN";
    if (screen && screen->IsFailed()) return tooMuch;
    if (screen && screen->Amount() > 0) return pay;
    return machine.IsStateDone() ? "" : "PAID!";
}

/// The ATM: cabinet, lid over the note compartment, card ledge and slot, the screen with its
/// note buttons and reset, the cash tray, and the controllers with their scene points.
void BuildAtm(SceneParts& s);

}  // namespace Game::Content
