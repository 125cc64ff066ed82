#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/Delegate.h"
#include "engine/core/Transform.h"
#include "vault/AtmRules.h"

namespace engine::ui {
class Text;
}
namespace DefaultNamespace {
class QuillonAnalyticManager;
}
namespace Game::Managers {
class LevelManager;
}
namespace Game::User {
class UserDataManager;
}

namespace Game::Controllers {

class SortAtmMachineController;

/// The sort-ATM's screen: "insert card", then the target amount that every note dropped into
/// the slot pays down. Paying exactly ends the state; overpaying locks the machine until the
/// HUD's reset starts a new attempt.
class SortAtmScreenController : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Controllers.SortAtmScreenController";
    static constexpr float kStateDoneDelay = 1.0f;
    static constexpr float kGreenSeconds = 2.0f;

    struct SceneReferences {
        engine::ui::Text* AmountText = nullptr;
        engine::Transform* BeforeCardIn = nullptr;
        engine::Transform* AfterCardIn = nullptr;
        engine::Transform* Green = nullptr;
        engine::Transform* GreenStartPoint = nullptr;
        engine::Transform* GreenEndPoint = nullptr;
    };
    void SetSceneReferences(const SceneReferences& refs);

    void OnInstaller(engine::Container& container);

    void InitBeforeScreen();
    void StartReading();
    /// The card is in: the screen asks for `amount`.
    void InitAfterScreen(int amount);
    /// A note of `value` entered the slot: subtracted at once, shown once it has arrived.
    void MoneyInSlot(int value);
    /// The note that entered the slot has arrived at the end of it.
    void NoteArrived();
    /// The HUD's reset: only an overpaid screen starts a new attempt.
    void ResetButtonClicked();

    int Amount() const { return _entry.Amount(); }
    int StartAmount() const { return _entry.StartAmount(); }
    /// The amount on display (it follows the notes' arrival).
    int ShownAmount() const { return _shownAmount; }
    bool IsFailed() const { return _isFailed; }
    int Failures() const { return _failures; }
    int Resets() const { return _resets; }
    /// A new state: failures and resets count from zero.
    void ResetCounts() {
        _failures = 0;
        _resets = 0;
    }

    /// Lock the machine's drags, unlock them, and start a new attempt.
    engine::Multicast<> ScreenLock;
    engine::Multicast<> ScreenRestart;
    engine::Multicast<> LevelFailed;

private:
    void CheckAmount();
    void ShowAmount();
    void Fail();

    AtmRules::AmountEntry _entry;
    int _shownAmount = 0;
    engine::Ref<engine::ui::Text> _amountText;
    glm::vec4 _amountTextCurrentColor{1.0f};
    engine::Ref<engine::Transform> _beforeCardIn;
    engine::Ref<engine::Transform> _afterCardIn;
    engine::Ref<engine::Transform> _green;
    engine::Ref<engine::Transform> _greenStartPoint;
    engine::Ref<engine::Transform> _greenEndPoint;
    bool _isFailed = false;
    bool _isOverpaid = false;
    int _failures = 0;
    int _resets = 0;

    Game::User::UserDataManager* _userDataManager = nullptr;
    DefaultNamespace::QuillonAnalyticManager* _quillonAnalyticManager = nullptr;
    engine::Ref<Game::Managers::LevelManager> _levelManager;
    engine::Ref<SortAtmMachineController> _sortAtmMachineController;
};

}  // namespace Game::Controllers
