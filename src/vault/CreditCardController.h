#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/Delegate.h"
#include "engine/core/Transform.h"
#include "vault/CreditCard.h"

namespace engine {
class Camera;
}
namespace Game::Managers {
class LevelManager;
}
namespace Game::Controllers {
class LevelImageController;
}

namespace Game::Controllers::ControllerHelper {

/// Moves the ATM's credit card: it slides in to its rest point, follows a drag that starts on
/// it along a flat plane, and is drawn into the slot when the drag brings it there.
class CreditCardController : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Controllers.ControllerHelper.CreditCardController";
    static constexpr float kArriveSeconds = 1.0f;
    static constexpr float kReturnSeconds = 0.5f;
    static constexpr float kSlotEntrySeconds = 0.1f;
    static constexpr float kSlotDrawSeconds = 2.0f;
    static constexpr float kRayLength = 300.0f;

    /// Authored: the card and its points.
    void SetScenePoints(Game::GameObjects::CreditCard* card, engine::Transform* initialPoint,
                        engine::Transform* startPoint, engine::Transform* startPosInSlot,
                        engine::Transform* endPosInSlot);

    void OnInstaller(engine::Container& container);

    /// A fresh look, placed at the initial point and sliding to its rest point.
    void InitCreditCard();
    void TouchBegin(const glm::vec2& position);
    void TouchMoving(const glm::vec2& position);
    void TouchEnded(const glm::vec2& position);

    Game::GameObjects::CreditCard* GetCreditCard() const { return _creditCard.Get(); }
    bool IsCardOutOfSelfArea() const { return _isCardOutOfSelfArea; }
    /// Where the card enters the slot (world), for a player aiming at it.
    glm::vec3 SlotEntryPoint() const {
        return _cardStartPosInSlot ? _cardStartPosInSlot->position() : glm::vec3(0.0f);
    }

    /// Raised when the card has been drawn fully into the slot.
    engine::Multicast<> CreditCardStateDone;
    /// Raised when the card starts entering the slot.
    engine::Multicast<> CreditCardMoveStart;

    /// Height of the drag plane (world y).
    float posY = -0.4f;

protected:
    /// How far along its parent's axes the card may be dragged without reaching the slot.
    enum class ReturnAxis { LocalX, LocalZ };
    ReturnAxis _returnAxis = ReturnAxis::LocalZ;
    float _returnLimit = -1.3f;

    void CardOnSlot();
    void SendBack();

    engine::Ref<engine::Camera> _cameraMain;
    engine::Ref<Game::GameObjects::CreditCard> _creditCard;
    bool _isCardOutOfSelfArea = false;
    engine::Ref<engine::Transform> _cardStartPosInSlot;
    engine::Ref<engine::Transform> _cardEndPosInSlot;
    engine::Ref<engine::Transform> _creditCardInitialPoint;
    engine::Ref<engine::Transform> _creditCardStartPoint;
    engine::Ref<Game::Managers::LevelManager> _levelManager;
    Game::Controllers::LevelImageController* _levelImageController = nullptr;
};

}  // namespace Game::Controllers::ControllerHelper
