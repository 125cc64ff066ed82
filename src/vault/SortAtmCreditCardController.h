#pragma once
#include "vault/CreditCardController.h"

namespace Game::Controllers {

/// The sort-ATM's card: the ATM's card on the sort-ATM's own drag plane, sent back once it
/// passes the slot sideways.
class SortAtmCreditCardController : public ControllerHelper::CreditCardController {
public:
    static constexpr const char* kLogName = "Game.Controllers.SortAtmCreditCardController";
    SortAtmCreditCardController() {
        posY = -3.3f;
        _returnAxis = ReturnAxis::LocalX;
        _returnLimit = -0.34f;
    }
};

}  // namespace Game::Controllers
