/*
 * Drives the amount entry on the ATM screen. The panel holds the amount and the failed state,
 * while this class connects the note and reset buttons to it. InitBeforeScreen comes first, and
 * InitAfterScreen then sets up the buttons for the amount. Each press pays into the panel's entry
 * and ends in one of three ways: more to pay, success raised to the listener, or a failure that
 * waits for the reset button.
 */
#include "vault/AtmScreenController.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "feedback/AudioManager.h"
#include "level/LevelManager.h"
#include "ui/widgets/ButtonBase.h"
#include "vault/MoneyOnScreen.h"

namespace Game::Controllers::ControllerHelper {

using Game::GameObjects::MoneyOnScreen;
using LogSystem::LogManager;

void AtmScreenController::SetSceneReferences(const SceneReferences& refs) {
    _panel.SetPieces(refs);
    _moneysOnScreen.clear();
    // Position matters: InitAfterScreen gives the i-th button the i-th value of kNoteButtonValues.
    // Null entries are kept so the later buttons do not shift.
    for (MoneyOnScreen* m : refs.MoneysOnScreen) _moneysOnScreen.emplace_back(m);
    _resetButton = refs.ResetButton;
}

void AtmScreenController::OnInstaller(engine::Container& c) {
    _panel.OnInstaller(c);
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    if (_moneysOnScreen.size() < AtmRules::kNoteButtonValues.size())
        LogManager::LogError(this, "The screen has fewer than four note buttons; the amount cannot be paid");
}

void AtmScreenController::InitBeforeScreen() {
    _panel.ShowBeforeCard();
    if (_resetButton) _resetButton->gameObject().SetActive(false);
}

void AtmScreenController::InitAfterScreen(int amount) {
    // An earlier attempt leaves the buttons disabled, whether it was paid or failed, so they are
    // enabled again here.
    SetButtonsEnabled(true);
    _panel.ShowAfterCard(amount);
    // Bounded by both lists, so a missing button or an extra one is never indexed out of range.
    for (size_t i = 0; i < _moneysOnScreen.size() && i < AtmRules::kNoteButtonValues.size(); ++i) {
        MoneyOnScreen* money = _moneysOnScreen[i].Get();
        if (!money) continue;
        money->SetValue(AtmRules::kNoteButtonValues[i]);
        engine::Ref<AtmScreenController> self = this;
        money->OnPointerExitEvent = [self](MoneyOnScreen& pressed) {
            if (self) self->MoneyPressed(pressed);
        };
    }
    if (ButtonBase* reset = _resetButton.Get()) {
        engine::Ref<AtmScreenController> self = this;
        reset->OnClickEvent = [self] {
            if (self) self->ResetButtonClicked();
        };
        reset->gameObject().SetActive(false);
    }
}

// The sound plays for every press, including those ignored below. From 250, five presses of 50
// reach 0 and succeed; with 10 left, a press of 50 gives -40 and fails.
void AtmScreenController::MoneyPressed(MoneyOnScreen& money) {
    if (auto* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(Game::Audio::AudioType::MoneyButton);
    auto* button = money.gameObject().GetComponent<ButtonBase>();
    AtmRules::AmountEntry& entry = _panel.Entry();
    if (!button || !button->Enable || entry.IsLocked()) return;
    const AtmRules::PayResult result = entry.Pay(money.Value);
    _panel.ShowAmount(entry.Amount());
    if (result == AtmRules::PayResult::Paid) {
        // The buttons are switched off before the event, so listeners already see a screen that
        // takes no more payments.
        SetButtonsEnabled(false);
        SuccesEvent.Invoke();
    } else if (result == AtmRules::PayResult::Overpaid) {
        Fail();
    }
}

void AtmScreenController::Fail() {
    _panel.Fail("_atm_");
    SetButtonsEnabled(false);
    // The reset button is shown only after a failure, when the note buttons are off and it is the
    // way to continue the entry.
    if (_resetButton) _resetButton->gameObject().SetActive(true);
}

void AtmScreenController::ResetButtonClicked() {
    // Only an overpaid screen has anything to reset; a stray click must not undo a payment.
    if (!_panel.IsFailed()) return;
    SetButtonsEnabled(true);
    _panel.Reset();
    if (_resetButton) _resetButton->gameObject().SetActive(false);
}

// Changes only the flag that MoneyPressed checks; the buttons stay visible. Missing buttons, or
// ones without a ButtonBase, are skipped.
void AtmScreenController::SetButtonsEnabled(bool enabled) {
    for (auto& m : _moneysOnScreen)
        if (m)
            if (auto* button = m->gameObject().GetComponent<ButtonBase>()) button->Enable = enabled;
}

}  // namespace Game::Controllers::ControllerHelper
