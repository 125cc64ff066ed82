/*
 * Keeps the screen's side of a payment, which is booked and shown at two different moments.
 * MoneyInSlot books a note's value as it enters the slot and judges the result at once, while
 * NoteArrived refreshes the shown amount when a note has finished its way. A settled payment ends
 * the machine's state after a delay; an overpayment fails only when a note arrives.
 */
#include "vault/SortAtmScreenController.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "feedback/AudioManager.h"
#include "level/GameHud.h"
#include "level/LevelManager.h"
#include "vault/SortAtmMachineController.h"

namespace Game::Controllers {

void SortAtmScreenController::OnInstaller(engine::Container& c) {
    _panel.OnInstaller(c);
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    _sortAtmMachineController = c.TryResolve<SortAtmMachineController>();
    if (auto* machine = _sortAtmMachineController.Get()) {
        engine::Ref<SortAtmScreenController> self = this;
        machine->MoneyInSlot = [self](int value) {
            if (self) self->MoneyInSlot(value);
        };
    }
}

void SortAtmScreenController::InitBeforeScreen() {
    _panel.ShowBeforeCard();
    _isOverpaid = false;
}

void SortAtmScreenController::InitAfterScreen(int amount) {
    _panel.ShowAfterCard(amount);
    _shownAmount = _panel.Entry().Amount();
    _isOverpaid = false;
}

void SortAtmScreenController::MoneyInSlot(int value) {
    if (_panel.Entry().IsLocked()) return;
    _panel.Entry().Pay(value);
    CheckAmount();
}

void SortAtmScreenController::CheckAmount() {
    const AtmRules::PayResult result = AtmRules::Classify(_panel.Entry().Amount());
    if (result == AtmRules::PayResult::Continue) return;
    // Both outcomes lock the machine, so no further note can be dragged in while the end or the
    // failure is pending.
    ScreenLock.Invoke();
    if (result == AtmRules::PayResult::Overpaid) {
        _isOverpaid = true;
        return;
    }
    engine::Ref<SortAtmMachineController> machine = _sortAtmMachineController;
    engine::tween::DelayedCall(
        kStateDoneDelay,
        [machine] {
            if (machine) machine->StateDone();
        },
        this);
}

void SortAtmScreenController::NoteArrived() {
    if (auto* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(Game::Audio::AudioType::ATM2MoneyCount);
    ShowAmount();
    // The amount is refreshed before the failure is shown. The IsFailed test keeps another note
    // still under way from failing the panel a second time.
    if (_isOverpaid && !_panel.IsFailed()) Fail();
}

void SortAtmScreenController::Fail() {
    if (auto* level = _levelManager.Get())
        if (auto* hud = level->Hud()) hud->ShowSortAtmResetButton(true);
    _panel.Fail("_sort_atm_");
}

void SortAtmScreenController::ResetButtonClicked() {
    if (!_panel.IsFailed()) return;
    _isOverpaid = false;
    ScreenRestart.Invoke();
    _panel.Reset();
    _shownAmount = _panel.Entry().Amount();
    if (auto* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(Game::Audio::AudioType::ATM2MoneyCount);
    // Comes last because the machine rebuilds the attempt inside this call, which puts the panel
    // back to its look before the card.
    LevelFailed.Invoke();
}

void SortAtmScreenController::ShowAmount() {
    _shownAmount = _panel.Entry().Amount();
    _panel.ShowAmount(_shownAmount);
}

}  // namespace Game::Controllers
