#pragma once
#include "engine/core/Component.h"

namespace Game::GameObjects {

/// The per-note state the machines share. Every note and edge piece carries one; the pool
/// hands the same objects out again, so ClearScene resets every flag with Reset().
class MoneyObject : public engine::Component {
public:
    int MoneyValue = 0;
    bool IsLastPiece = false;
    bool IsMoving = false;
    bool IsCounted = false;
    bool Separated = false;
    bool IsBadMoney = false;

    void Reset() {
        MoneyValue = 0;
        IsLastPiece = false;
        IsMoving = false;
        IsCounted = false;
        Separated = false;
        IsBadMoney = false;
    }
};

}  // namespace Game::GameObjects
