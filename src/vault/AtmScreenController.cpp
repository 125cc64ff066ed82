#include "vault/AtmScreenController.h"

#include <string>

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/ui/Text.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "level/LevelManager.h"
#include "services/analytics/QuillonAnalyticManager.h"
#include "ui/widgets/ButtonBase.h"
#include "userdata/UserDataManager.h"
#include "vault/MoneyOnScreen.h"

namespace Game::Controllers::ControllerHelper {

using Game::GameObjects::MoneyOnScreen;
using LogSystem::LogManager;

void AtmScreenController::SetSceneReferences(const SceneReferences& refs) {
    _amountText = refs.AmountText;
    _moneysOnScreen.clear();
    for (MoneyOnScreen* m : refs.MoneysOnScreen) _moneysOnScreen.emplace_back(m);
    _resetButton = refs.ResetButton;
    _beforeCardIn = refs.BeforeCardIn;
    _afterCardIn = refs.AfterCardIn;
    _green = refs.Green;
    _greenStartPoint = refs.GreenStartPoint;
    _greenEndPoint = refs.GreenEndPoint;
}

void AtmScreenController::OnInstaller(engine::Container& c) {
    _userDataManager = c.TryResolve<Game::User::UserDataManager>();
    _quillonAnalyticManager = c.TryResolve<DefaultNamespace::QuillonAnalyticManager>();
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    if (_moneysOnScreen.size() < AtmRules::kNoteButtonValues.size())
        LogManager::LogError(this, "The screen has fewer than four note buttons; the amount cannot be paid");
}

void AtmScreenController::InitBeforeScreen() {
    if (_green && _greenStartPoint) {
        engine::tween::Kill(_green.Get());
        _green->SetLocalPosition(_greenStartPoint->localPosition());
    }
    if (_beforeCardIn) _beforeCardIn->gameObject().SetActive(true);
    if (_afterCardIn) _afterCardIn->gameObject().SetActive(false);
    if (_resetButton) _resetButton->gameObject().SetActive(false);
    _isFailed = false;
}

void AtmScreenController::StartReading() {
    // The bar and its points share a parent on the screen, which may move with the camera:
    // local positions keep the bar on its track while it does.
    if (_green && _greenEndPoint)
        engine::tween::LocalMove(*_green, _greenEndPoint->localPosition(), kGreenSeconds);
}

void AtmScreenController::InitAfterScreen(int amount) {
    SetButtonsEnabled(true);
    if (_beforeCardIn) _beforeCardIn->gameObject().SetActive(false);
    if (_afterCardIn) _afterCardIn->gameObject().SetActive(true);
    _entry.Start(amount);
    _isFailed = false;
    ShowAmount();
    if (_amountText) _amountTextCurrentColor = _amountText->color;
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

void AtmScreenController::MoneyPressed(MoneyOnScreen& money) {
    if (auto* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(Game::Audio::AudioType::MoneyButton);
    auto* button = money.gameObject().GetComponent<ButtonBase>();
    if (!button || !button->Enable || _entry.IsLocked()) return;
    const AtmRules::PayResult result = _entry.Pay(money.Value);
    ShowAmount();
    if (result == AtmRules::PayResult::Paid) {
        SetButtonsEnabled(false);
        SuccesEvent.Invoke();
    } else if (result == AtmRules::PayResult::Overpaid) {
        Fail();
    }
}

void AtmScreenController::Fail() {
    _isFailed = true;
    ++_failures;
    const int completed =
        _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CompletedLevel : 0;
    if (_quillonAnalyticManager) _quillonAnalyticManager->LevelFailed(completed, "_atm_");
    Game::Managers::HapticManager::Warning();
    SetButtonsEnabled(false);
    if (_resetButton) _resetButton->gameObject().SetActive(true);
    if (_amountText) _amountText->color = {1.0f, 0.0f, 0.0f, 1.0f};
}

void AtmScreenController::ResetButtonClicked() {
    // Only an overpaid screen has anything to reset; a stray click must not undo a payment.
    if (!_isFailed) return;
    ++_resets;
    _isFailed = false;
    SetButtonsEnabled(true);
    if (_amountText) _amountText->color = _amountTextCurrentColor;
    _entry.Reset();
    ShowAmount();
    if (_resetButton) _resetButton->gameObject().SetActive(false);
}

void AtmScreenController::SetButtonsEnabled(bool enabled) {
    for (auto& m : _moneysOnScreen)
        if (m)
            if (auto* button = m->gameObject().GetComponent<ButtonBase>()) button->Enable = enabled;
}

void AtmScreenController::ShowAmount() {
    if (_amountText) _amountText->text = std::to_string(_entry.Amount());
}

}  // namespace Game::Controllers::ControllerHelper
