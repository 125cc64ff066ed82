/*
 * Carries the card from its arrival to the end of its draw into the slot. InitCreditCard clears
 * the card's flags and slides it to rest, where ReadyToUse lets a touch pick it up. TouchBegin
 * decides whether the touch owns the card, TouchMoving drags it, and TouchEnded or the drag limit
 * sends it back. Slot contact, flagged by the card's own trigger, is acted on in TouchMoving and
 * leads to CardOnSlot. From then on IsInMachine shuts out the touch handlers until the next
 * InitCreditCard.
 */
#include "vault/CreditCardController.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "feedback/AudioManager.h"
#include "level/LevelImageController.h"
#include "level/LevelManager.h"
#include "vault/CreditCard.h"

namespace Game::Controllers::ControllerHelper {

using Game::GameObjects::CreditCard;
using LogSystem::LogManager;

void CreditCardController::SetScenePoints(CreditCard* card, engine::Transform* initialPoint,
                                          engine::Transform* startPoint, engine::Transform* startPosInSlot,
                                          engine::Transform* endPosInSlot) {
    _creditCard = card;
    _creditCardInitialPoint = initialPoint;
    _creditCardStartPoint = startPoint;
    _cardStartPosInSlot = startPosInSlot;
    _cardEndPosInSlot = endPosInSlot;
}

void CreditCardController::OnInstaller(engine::Container& c) {
    _levelImageController = c.TryResolve<LevelImageController>();
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    _cameraMain = engine::Camera::main();
    // Only logged: the methods that move the card check for it and return.
    if (!_creditCard)
        LogManager::LogError(this, "No credit card in the scene; the card step cannot be played");
}

void CreditCardController::InitCreditCard() {
    CreditCard* card = _creditCard.Get();
    if (!card) return;
    engine::tween::Kill(&card->transform());
    card->IsInMachine = false;
    card->IsOnSlot = false;
    card->ReadyToUse = false;
    _isCardOutOfSelfArea = false;
    if (auto* renderer = card->gameObject().GetComponent<engine::MeshRenderer>())
        if (auto look =
                _levelImageController ? _levelImageController->GetRandomCreditCardMaterial() : nullptr)
            renderer->SetSharedMaterial(look);
    engine::Transform& t = card->transform();
    if (_creditCardInitialPoint) t.SetPosition(_creditCardInitialPoint->position());
    // Without a start point the card rests where it was just placed, and the slide covers no
    // distance.
    const glm::vec3 rest = _creditCardStartPoint ? _creditCardStartPoint->position() : t.position();
    // Until it has arrived the card has no rest position to go back to.
    card->StartPosition = rest;
    // The card may be destroyed during the slide, so the callback holds a Ref and tests it.
    engine::Ref<CreditCard> ref = card;
    engine::tween::Move(t, rest, kArriveSeconds).OnComplete([ref] {
        if (!ref) return;
        ref->StartPosition = ref->transform().position();
        ref->ReadyToUse = true;
    });
}

void CreditCardController::TouchBegin(const glm::vec2& position) {
    CreditCard* card = _creditCard.Get();
    engine::Camera* cam = _cameraMain ? _cameraMain.Get() : engine::Camera::main();
    if (!card || card->IsInMachine) return;
    // A drag counts only when it starts on the card; a touch on nothing is off the card too.
    _isCardOutOfSelfArea = true;
    // Leaving here keeps the flag set, so a touch begun during the arrival slide cannot turn into
    // a drag once the card is ready.
    if (!cam || !card->ReadyToUse) return;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(cam->ScreenPointToRay({position, 0.0f}), hit, kRayLength))
        _isCardOutOfSelfArea = hit.gameObject() != &card->gameObject();
}

void CreditCardController::TouchMoving(const glm::vec2& position) {
    CreditCard* card = _creditCard.Get();
    engine::Camera* cam = _cameraMain ? _cameraMain.Get() : engine::Camera::main();
    if (!card || !cam || card->IsInMachine || _isCardOutOfSelfArea) return;
    engine::Transform& t = card->transform();
    const glm::vec3 normal = t.up();
    const engine::Ray ray = cam->ScreenPointToRay({position, 0.0f});
    const float facing = glm::dot(normal, ray.direction);
    // A ray almost parallel to the plane would divide by nearly zero; the card then stays where it
    // is.
    if (std::abs(facing) > 1e-6f) {
        // Distance along the ray to the plane through (0, posY, 0) that faces the card's up axis.
        // With up (0, 1, 0), a ray from height 5 straight down and posY -0.4, facing is -1 and
        // distance is -5.4 / -1 = 5.4, which puts the card at height -0.4. A negative distance
        // means the plane lies behind the ray.
        const float distance = glm::dot(normal, glm::vec3(0.0f, posY, 0.0f) - ray.origin) / facing;
        if (distance >= 0.0f) {
            // A return move still running would pull the card away from the finger.
            engine::tween::Kill(&t);
            t.SetPosition(ray.GetPoint(distance));
        }
    }
    // Tested before the limit, so a card that touches the slot is taken in even when it is past
    // the limit.
    if (card->IsOnSlot) {
        CardOnSlot();
        return;
    }
    const glm::vec3 local = t.localPosition();
    const float along = _returnAxis == ReturnAxis::LocalX ? local.x : local.z;
    // With the default limit of -1.3 on local z, -1.4 keeps dragging and -1.2 sends the card back.
    // The flag then makes the rest of this touch ineffective.
    if (along > _returnLimit) {
        _isCardOutOfSelfArea = true;
        SendBack();
    }
}

void CreditCardController::TouchEnded(const glm::vec2& position) {
    CreditCard* card = _creditCard.Get();
    // During arrival a release must not send the card back, as that would replace the slide whose
    // completion sets ReadyToUse.
    if (!card || card->IsInMachine || card->IsOnSlot || !card->ReadyToUse) return;
    SendBack();
}

void CreditCardController::SendBack() {
    CreditCard* card = _creditCard.Get();
    if (!card) return;
    engine::tween::Kill(&card->transform());
    engine::tween::Move(card->transform(), card->StartPosition, kReturnSeconds);
}

void CreditCardController::CardOnSlot() {
    CreditCard* card = _creditCard.Get();
    if (!card) return;
    CreditCardMoveStart.Invoke();
    // Set before the moves start, so further touch events can neither drag the card nor enter this
    // method again.
    card->IsInMachine = true;
    engine::Transform& t = card->transform();
    engine::tween::Kill(&t);
    const glm::vec3 entry = _cardStartPosInSlot ? _cardStartPosInSlot->position() : t.position();
    // A missing point only shortens the path: both moves still run, and CreditCardStateDone is
    // still raised.
    const glm::vec3 end = _cardEndPosInSlot ? _cardEndPosInSlot->position() : entry;
    engine::Ref<CreditCardController> self = this;
    engine::Ref<engine::Transform> ref = &t;
    engine::tween::Move(t, entry, kSlotEntrySeconds).OnComplete([self, ref, end] {
        if (!self || !ref) return;
        if (auto* audio = self->_levelManager ? self->_levelManager->AudioManager() : nullptr)
            audio->Play(Game::Audio::AudioType::Card);
        // Started from the first move's completion, so the card lines up with the slot before it
        // is drawn in: 0.1 s, then 2 s.
        engine::tween::Move(*ref, end, kSlotDrawSeconds).OnComplete([self] {
            if (self) self->CreditCardStateDone.Invoke();
        });
    });
}

}  // namespace Game::Controllers::ControllerHelper
