#pragma once
#include <glm/glm.hpp>

#include "engine/core/Container.h"
#include "engine/core/Transform.h"
#include "vault/AtmRules.h"

namespace engine::ui {
class Text;
}
namespace DefaultNamespace {
class QuillonAnalyticManager;
}
namespace Game::User {
class UserDataManager;
}

namespace Game::Controllers {

/// What both ATM screens are made of: the insert-card panel with its reading bar, then the
/// amount still to pay, which turns red on an overpayment until the reset restores it. The two
/// screen controllers each own one and differ only in how notes are paid and what a reset
/// starts again.
class AtmScreenPanel {
public:
    static constexpr float kGreenSeconds = 2.0f;

    struct Pieces {
        engine::ui::Text* AmountText = nullptr;
        engine::Transform* BeforeCardIn = nullptr;
        engine::Transform* AfterCardIn = nullptr;
        engine::Transform* Green = nullptr;
        engine::Transform* GreenStartPoint = nullptr;
        engine::Transform* GreenEndPoint = nullptr;
    };
    void SetPieces(const Pieces& pieces);
    /// The player record and analytics, for reporting an overpayment.
    void OnInstaller(engine::Container& container);

    /// The "before" look: the reading bar at its start, the insert-card panel shown.
    void ShowBeforeCard();
    /// The card is being read: the bar runs to its end.
    void StartReading();
    /// The card is in: the amount panel asks for `amount`, in the text's authored colour.
    void ShowAfterCard(int amount);
    void ShowAmount(int amount);
    /// An overpayment: reported to analytics at `placement`, a warning haptic, the amount red.
    void Fail(const char* placement);
    /// Back to the start amount, in the colour it had before the failure.
    void Reset();

    AtmRules::AmountEntry& Entry() { return _entry; }
    const AtmRules::AmountEntry& Entry() const { return _entry; }
    bool IsFailed() const { return _isFailed; }
    int Failures() const { return _failures; }
    int Resets() const { return _resets; }
    /// A new state: failures and resets count from zero.
    void ResetCounts() {
        _failures = 0;
        _resets = 0;
    }

private:
    AtmRules::AmountEntry _entry;
    engine::Ref<engine::ui::Text> _amountText;
    glm::vec4 _amountTextCurrentColor{1.0f};
    engine::Ref<engine::Transform> _beforeCardIn;
    engine::Ref<engine::Transform> _afterCardIn;
    engine::Ref<engine::Transform> _green;
    engine::Ref<engine::Transform> _greenStartPoint;
    engine::Ref<engine::Transform> _greenEndPoint;
    bool _isFailed = false;
    int _failures = 0;
    int _resets = 0;

    Game::User::UserDataManager* _userDataManager = nullptr;
    DefaultNamespace::QuillonAnalyticManager* _quillonAnalyticManager = nullptr;
};

}  // namespace Game::Controllers
