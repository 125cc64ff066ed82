#include "vault/SortAtmScreenController.h"

#include <string>

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/ui/Text.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "level/GameHud.h"
#include "level/LevelManager.h"
#include "services/analytics/QuillonAnalyticManager.h"
#include "userdata/UserDataManager.h"
#include "vault/SortAtmMachineController.h"

namespace Game::Controllers {

void SortAtmScreenController::SetSceneReferences(const SceneReferences& refs) {
    _amountText = refs.AmountText;
    _beforeCardIn = refs.BeforeCardIn;
    _afterCardIn = refs.AfterCardIn;
    _green = refs.Green;
    _greenStartPoint = refs.GreenStartPoint;
    _greenEndPoint = refs.GreenEndPoint;
}

void SortAtmScreenController::OnInstaller(engine::Container& c) {
    _userDataManager = c.TryResolve<Game::User::UserDataManager>();
    _quillonAnalyticManager = c.TryResolve<DefaultNamespace::QuillonAnalyticManager>();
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
    if (_green && _greenStartPoint) {
        engine::tween::Kill(_green.Get());
        _green->SetLocalPosition(_greenStartPoint->localPosition());
    }
    if (_beforeCardIn) _beforeCardIn->gameObject().SetActive(true);
    if (_afterCardIn) _afterCardIn->gameObject().SetActive(false);
    _isFailed = false;
    _isOverpaid = false;
}

void SortAtmScreenController::StartReading() {
    // The bar and its points share a parent on the screen, which may move with the camera:
    // local positions keep the bar on its track while it does.
    if (_green && _greenEndPoint)
        engine::tween::LocalMove(*_green, _greenEndPoint->localPosition(), kGreenSeconds);
}

void SortAtmScreenController::InitAfterScreen(int amount) {
    if (_beforeCardIn) _beforeCardIn->gameObject().SetActive(false);
    if (_afterCardIn) _afterCardIn->gameObject().SetActive(true);
    _entry.Start(amount);
    _isFailed = false;
    _isOverpaid = false;
    ShowAmount();
    if (_amountText) _amountTextCurrentColor = _amountText->color;
}

void SortAtmScreenController::MoneyInSlot(int value) {
    if (_entry.IsLocked()) return;
    _entry.Pay(value);
    CheckAmount();
}

void SortAtmScreenController::CheckAmount() {
    const AtmRules::PayResult result = AtmRules::Classify(_entry.Amount());
    if (result == AtmRules::PayResult::Continue) return;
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
    if (_isOverpaid && !_isFailed) Fail();
}

void SortAtmScreenController::Fail() {
    _isFailed = true;
    ++_failures;
    if (auto* level = _levelManager.Get())
        if (auto* hud = level->Hud()) hud->ShowSortAtmResetButton(true);
    const int completed =
        _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CompletedLevel : 0;
    if (_quillonAnalyticManager) _quillonAnalyticManager->LevelFailed(completed, "_sort_atm_");
    Game::Managers::HapticManager::Warning();
    if (_amountText) _amountText->color = {1.0f, 0.0f, 0.0f, 1.0f};
}

void SortAtmScreenController::ResetButtonClicked() {
    if (!_isFailed) return;
    ++_resets;
    _isFailed = false;
    _isOverpaid = false;
    ScreenRestart.Invoke();
    if (_amountText) _amountText->color = _amountTextCurrentColor;
    _entry.Reset();
    ShowAmount();
    if (auto* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(Game::Audio::AudioType::ATM2MoneyCount);
    LevelFailed.Invoke();
}

void SortAtmScreenController::ShowAmount() {
    _shownAmount = _entry.Amount();
    if (_amountText) _amountText->text = std::to_string(_shownAmount);
}

}  // namespace Game::Controllers
