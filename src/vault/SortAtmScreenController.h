#pragma once
#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/Delegate.h"
#include "engine/core/Transform.h"
#include "vault/AtmRules.h"
#include "vault/AtmScreenPanel.h"

namespace Game::Managers {
class LevelManager;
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
    static constexpr float kGreenSeconds = AtmScreenPanel::kGreenSeconds;

    using SceneReferences = AtmScreenPanel::Pieces;
    void SetSceneReferences(const SceneReferences& refs) { _panel.SetPieces(refs); }

    void OnInstaller(engine::Container& container);

    void InitBeforeScreen();
    void StartReading() { _panel.StartReading(); }
    /// The card is in: the screen asks for `amount`.
    void InitAfterScreen(int amount);
    /// A note of `value` entered the slot: subtracted at once, shown once it has arrived.
    void MoneyInSlot(int value);
    /// The note that entered the slot has arrived at the end of it.
    void NoteArrived();
    /// The HUD's reset: only an overpaid screen starts a new attempt.
    void ResetButtonClicked();

    int Amount() const { return _panel.Entry().Amount(); }
    int StartAmount() const { return _panel.Entry().StartAmount(); }
    /// The amount on display (it follows the notes' arrival).
    int ShownAmount() const { return _shownAmount; }
    bool IsFailed() const { return _panel.IsFailed(); }
    int Failures() const { return _panel.Failures(); }
    int Resets() const { return _panel.Resets(); }
    /// A new state: failures and resets count from zero.
    void ResetCounts() { _panel.ResetCounts(); }

    /// Lock the machine's drags, unlock them, and start a new attempt.
    engine::Multicast<> ScreenLock;
    engine::Multicast<> ScreenRestart;
    engine::Multicast<> LevelFailed;

private:
    void CheckAmount();
    void ShowAmount();
    void Fail();

    AtmScreenPanel _panel;
    int _shownAmount = 0;
    bool _isOverpaid = false;

    engine::Ref<Game::Managers::LevelManager> _levelManager;
    engine::Ref<SortAtmMachineController> _sortAtmMachineController;
};

}  // namespace Game::Controllers
