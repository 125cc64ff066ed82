#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/Delegate.h"
#include "engine/core/Transform.h"
#include "ui/widgets/ButtonBase.h"
#include "vault/AtmRules.h"
#include "vault/MoneyOnScreen.h"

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

namespace Game::Controllers::ControllerHelper {

/// The ATM screen: "insert card" with its reading bar, then the amount and the four note
/// buttons. Paying exactly raises `SuccesEvent`; overpaying fails the attempt until the reset.
class AtmScreenController : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Controllers.ControllerHelper.AtmScreenController";
    static constexpr float kGreenSeconds = 2.0f;

    struct SceneReferences {
        engine::ui::Text* AmountText = nullptr;
        std::vector<Game::GameObjects::MoneyOnScreen*> MoneysOnScreen;
        ButtonBase* ResetButton = nullptr;
        engine::Transform* BeforeCardIn = nullptr;
        engine::Transform* AfterCardIn = nullptr;
        engine::Transform* Green = nullptr;
        engine::Transform* GreenStartPoint = nullptr;
        engine::Transform* GreenEndPoint = nullptr;
    };
    /// Authored: the screen's pieces.
    void SetSceneReferences(const SceneReferences& refs);

    void OnInstaller(engine::Container& container);

    /// The "before" look: the reading bar at its start, the insert-card panel shown.
    void InitBeforeScreen();
    /// The card is being read: the bar runs to its end.
    void StartReading();
    /// The amount entry with `amount` to pay.
    void InitAfterScreen(int amount);
    /// A note button was released.
    void MoneyPressed(Game::GameObjects::MoneyOnScreen& money);
    void ResetButtonClicked();

    int Amount() const { return _entry.Amount(); }
    int StartAmount() const { return _entry.StartAmount(); }
    bool IsFailed() const { return _isFailed; }
    int Failures() const { return _failures; }
    int Resets() const { return _resets; }
    /// A new state: failures and resets count from zero.
    void ResetCounts() {
        _failures = 0;
        _resets = 0;
    }
    const std::vector<engine::Ref<Game::GameObjects::MoneyOnScreen>>& MoneysOnScreen() const {
        return _moneysOnScreen;
    }
    ButtonBase* ResetButton() const { return _resetButton.Get(); }

    /// Raised when the amount reaches exactly 0.
    engine::Multicast<> SuccesEvent;

private:
    void SetButtonsEnabled(bool enabled);
    void ShowAmount();
    void Fail();

    AtmRules::AmountEntry _entry;
    engine::Ref<engine::ui::Text> _amountText;
    glm::vec4 _amountTextCurrentColor{1.0f};
    std::vector<engine::Ref<Game::GameObjects::MoneyOnScreen>> _moneysOnScreen;
    engine::Ref<ButtonBase> _resetButton;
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
    engine::Ref<Game::Managers::LevelManager> _levelManager;
};

}  // namespace Game::Controllers::ControllerHelper
