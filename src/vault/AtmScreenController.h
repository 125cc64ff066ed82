#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/Delegate.h"
#include "engine/core/Transform.h"
#include "ui/widgets/ButtonBase.h"
#include "vault/AtmRules.h"
#include "vault/AtmScreenPanel.h"
#include "vault/MoneyOnScreen.h"

namespace Game::Managers {
class LevelManager;
}

namespace Game::Controllers::ControllerHelper {

/// The ATM screen: "insert card" with its reading bar, then the amount and the four note
/// buttons. Paying exactly raises `SuccesEvent`; overpaying fails the attempt until the reset.
class AtmScreenController : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Controllers.ControllerHelper.AtmScreenController";
    static constexpr float kGreenSeconds = AtmScreenPanel::kGreenSeconds;

    /// The panel's pieces, and the four note buttons with the reset under them.
    struct SceneReferences : AtmScreenPanel::Pieces {
        std::vector<Game::GameObjects::MoneyOnScreen*> MoneysOnScreen;
        ButtonBase* ResetButton = nullptr;
    };
    /// Authored: the screen's pieces.
    void SetSceneReferences(const SceneReferences& refs);

    void OnInstaller(engine::Container& container);

    /// The "before" look: the reading bar at its start, the insert-card panel shown.
    void InitBeforeScreen();
    /// The card is being read: the bar runs to its end.
    void StartReading() { _panel.StartReading(); }
    /// The amount entry with `amount` to pay.
    void InitAfterScreen(int amount);
    /// A note button was released.
    void MoneyPressed(Game::GameObjects::MoneyOnScreen& money);
    void ResetButtonClicked();

    int Amount() const { return _panel.Entry().Amount(); }
    int StartAmount() const { return _panel.Entry().StartAmount(); }
    bool IsFailed() const { return _panel.IsFailed(); }
    int Failures() const { return _panel.Failures(); }
    int Resets() const { return _panel.Resets(); }
    /// A new state: failures and resets count from zero.
    void ResetCounts() { _panel.ResetCounts(); }
    const std::vector<engine::Ref<Game::GameObjects::MoneyOnScreen>>& MoneysOnScreen() const {
        return _moneysOnScreen;
    }
    ButtonBase* ResetButton() const { return _resetButton.Get(); }

    /// Raised when the amount reaches exactly 0.
    engine::Multicast<> SuccesEvent;

private:
    void SetButtonsEnabled(bool enabled);
    void Fail();

    AtmScreenPanel _panel;
    std::vector<engine::Ref<Game::GameObjects::MoneyOnScreen>> _moneysOnScreen;
    engine::Ref<ButtonBase> _resetButton;

    engine::Ref<Game::Managers::LevelManager> _levelManager;
};

}  // namespace Game::Controllers::ControllerHelper
