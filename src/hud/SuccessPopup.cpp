/*
 * Runs the level-completed popup, from filling its progress bar to paying the reward and choosing
 * what follows the level. Show resets the state and leads, at once or after a short wait, to
 * ShowAfterAd, which animates the bar and then reveals the buttons. Either button ends in Payout,
 * directly for the plain reward or through a finished rewarded video for the larger one, and
 * Payout schedules StateDone. Delayed steps compare the _showId they captured with the present
 * one, so a step left from an earlier show does nothing. _payoutStarted and _videoRunning keep one
 * show from paying twice or paying while a video runs.
 */
#include "hud/SuccessPopup.h"

#include "config/GameRules.h"
#include "core/CurrencyTyper.h"
#include "core/EventExtensionMethods.h"
#include "core/LogManager.h"
#include "core/TavoCoroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTweens.h"
#include "feedback/AudioManager.h"
#include "feedback/AudioType.h"
#include "feedback/HapticManager.h"
#include "hud/GameView.h"
#include "hud/SuccessRules.h"
#include "level/GameEvents.h"
#include "level/LevelImageController.h"
#include "level/LevelManager.h"
#include "level/ResourceManager.h"
#include "sdk/Attribution.h"
#include "services/ads/AdManager.h"
#include "ui/popup/PopupController.h"
#include "userdata/UserDataManager.h"

namespace Game::UI::Popup {

using Game::Audio::AudioType;
using Game::Views::RewardedOutcome;
using LogSystem::LogManager;

namespace {

// Accepts an unset reference and does nothing, so callers need no check of their own for optional
// scene pieces.
template <typename C>
void SetShown(const engine::Ref<C>& c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}

}  // namespace

// Each dependency is looked up with TryResolve and may be absent, which is why the methods below
// test every one before use and fall back to a default or skip the step.
void SuccessPopup::OnInstaller(engine::Container& container) {
    _userDataManager = container.TryResolve<Game::User::UserDataManager>();
    _gameEvents = container.TryResolve<Game::Managers::GameEvents>();
    _levelManager = container.TryResolve<Game::Managers::LevelManager>();
    _levelImageController = container.TryResolve<Game::Controllers::LevelImageController>();
    _gameView = container.TryResolve<Game::Views::GameView>();
    _adManager = container.TryResolve<Helpers::Ads::AdManager>();
    _resourceManager = container.TryResolve<Game::Managers::ResourceManager>();
    _popupController = container.TryResolve<PopupSystem::PopupController>();
    _services = container.TryResolve<Game::Views::HudServices>();
    // A show's timers (its wait, the buttons', the payout's two) then fit without growing the list.
    _timers.reserve(4);
    engine::Ref<SuccessPopup> self = this;
    // The handler names run against the button names: _earnButton starts the video, while
    // _skipButton leads to OnEarnButtonClicked, the plain collect.
    if (_earnButton)
        _earnButton->OnClickEvent = engine::Delegate<>([self] {
            if (self) self->ShowRewardedAd();
        });
    if (_skipButton)
        _skipButton->OnClickEvent = engine::Delegate<>([self] {
            if (self) self->OnEarnButtonClicked();
        });
}

// Gives 0 when there is no progress data, which also sends Show down its path without the wait.
// Payout changes the stored count, so a call before it and one after it can differ.
int SuccessPopup::CompletedLevel() const {
    return _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CompletedLevel : 0;
}

// This is the number in the loaded level data, not the player's count of finished levels; it falls
// back to 1 when no level is loaded.
int SuccessPopup::CurrentLevel() const {
    return _levelManager && _levelManager->CurrentLevelData ? _levelManager->CurrentLevelData->Level : 1;
}

// Changes only whether the buttons react. Whether they are visible is decided separately, through
// _buttonArea and the skip button's own object.
void SuccessPopup::SetButtonsEnabled(bool skip, bool earn) {
    if (_skipButton) _skipButton->Enable = skip;
    if (_earnButton) _earnButton->Enable = earn;
}

// The callback and parameters are stored rather than passed on, because the base popup is shown
// only at the end of ShowAfterAd, which may run 0.2 s later.
void SuccessPopup::Show(Callback callback, const Parameters& parameters) {
    // Raised first, so that whatever still holds the old id is already out of date while the rest
    // of the state is reset.
    ++_showId;
    auto& timers = Helpers::Utils::TavoCoroutine::Instance();
    for (auto& t : _timers) timers.StopTimer(t);
    _timers.clear();
    _payoutStarted = false;
    _videoRunning = false;
    _showCallback = std::move(callback);
    _showParameters = parameters;

    if (_levelCompletedText)
        _levelCompletedText->text = "Day " + std::to_string(CurrentLevel()) + " Completed!";
    if (_skipButton) _skipButton->Enable = true;
    if (_popupController)
        if (auto* canvas = _popupController->gameObject().GetComponentInParent<engine::ui::Canvas>())
            canvas->planeDistance = 100.0f;
    // Borrows the HUD's money area, so the amount counts up inside this popup.
    // GameView::MoneyCatchStateDone puts it back under the HUD with the same kind of call.
    if (_gameView && _gameView->_moneyArea) _gameView->_moneyArea->SetParent(&transform(), false);

    // With no finished level on record, both the OnLevelCompleted event and the 0.2 s wait are
    // skipped.
    if (CompletedLevel() <= 0) {
        ShowAfterAd();
        return;
    }
    if (_gameEvents) Helpers::Utils::SafeInvoke(_gameEvents->OnLevelCompleted);
    engine::Ref<SuccessPopup> self = this;
    const int id = _showId;
    _timers.push_back(timers.Timer(0.2f, [self, id] {
        if (self && self->_showId == id) self->ShowAfterAd();
    }));
}

void SuccessPopup::ShowAfterAd() {
    // Asked when exactly one level was finished before this one. The flag is saved straight away,
    // so the question does not return on a later show or after a restart.
    if (_userDataManager && _userDataManager->Progress && CompletedLevel() == 1 &&
        !_userDataManager->Progress->IsRateUsShowed) {
        if (_popupController) _popupController->ShowPopup(PopupSystem::PopupType::RateUs, false);
        _userDataManager->Progress->IsRateUsShowed = true;
        _userDataManager->SaveUserData();
    }
    SetButtonsEnabled(true, true);
    Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr;
    if (audio) audio->Play(AudioType::Success);
    SetShown(_moneyAnimator, false);
    // Has to come before the sprite is read below, since it is what assigns the active sprite that
    // the two masks copy.
    DefineNextMechanic();

    std::shared_ptr<engine::Sprite> active = _progressActiveImage ? _progressActiveImage->sprite : nullptr;
    if (_particleBackMask) _particleBackMask->sprite = active;
    if (_whiteLineMask) _whiteLineMask->sprite = active;
    // Undoes the showing of the button area that DefineNextMechanic does in its bonus case;
    // EnableButtonArea brings it back in both branches below.
    SetShown(_buttonArea, false);

    const int completed = CompletedLevel();
    using Helpers::Utils::CurrencyTyper;
    if (_totalValueText)
        _totalValueText->text = CurrencyTyper::FormatNumber(SuccessRules::PlainReward(completed));
    if (_totalRewardedText)
        _totalRewardedText->text = CurrencyTyper::FormatNumber(SuccessRules::VideoReward(completed));

    // Without level data the bar runs the whole way, from 0 to 1.
    const float initial = _levelManager && _levelManager->CurrentLevelData
                              ? _levelManager->CurrentLevelData->InitialProgress
                              : 0.0f;
    const float final = _levelManager && _levelManager->CurrentLevelData
                            ? _levelManager->CurrentLevelData->FinalProgress
                            : 1.0f;
    if (_progressActiveImage) _progressActiveImage->fillAmount = initial;
    if (_referanceSlider) _referanceSlider->SetValue(initial);

    // A bonus bar has no unlock progress to show, so the buttons come at once. The same branch
    // serves a missing bar image, as there would be no tween whose end could reveal them.
    const bool bonusBar = active && active->name.find("BonusActive") != std::string::npos;
    if (bonusBar || !_progressActiveImage) {
        SetShown(_particleBarLoop, false);
        if (_percentageText) _percentageText->text.clear();
        EnableButtonArea();
    } else {
        SetShown(_particleBarLoop, true);
        Game::Managers::HapticManager::LightImpact(1.7f, false);
        engine::Ref<SuccessPopup> self = this;
        engine::Ref<engine::ui::Image> bar = _progressActiveImage;
        const int id = _showId;
        // An earlier show's tween on this image would otherwise keep writing fillAmount against
        // the new one.
        engine::tween::Kill(bar.Get());
        // The fill takes 2 s whatever the distance: from 0.25 to 0.75 it stands at 0.5 after one
        // second. The slider and the percentage follow the image's fill instead of having tweens
        // of their own.
        engine::tween::FillAmount(*bar, final, 2.0f)
            .SetEase(engine::Ease::Linear)
            .OnUpdate([self, bar, audio] {
                if (!self || !bar) return;
                // This runs on every tween update, so the sound is started again only once it has
                // stopped; otherwise the plays would pile up.
                if (audio && !audio->IsPlaying(AudioType::Success_Progress))
                    audio->Play(AudioType::Success_Progress);
                if (self->_referanceSlider) self->_referanceSlider->SetValue(bar->fillAmount);
                if (self->_percentageText)
                    self->_percentageText->text =
                        std::to_string(SuccessRules::Percentage(bar->fillAmount)) + "%";
            })
            .OnComplete([self, bar, audio, id] {
                // The tween is not kept in _timers, so Show does not stop it there; the id check
                // keeps an old bar from revealing a newer show's buttons.
                if (!self || self->_showId != id) return;
                // Only a bar that ends completely full gets this sound; one whose FinalProgress is
                // 0.75 ends without it.
                if (bar && bar->fillAmount == 1.0f && audio) audio->Play(AudioType::Success_100percent);
                self->EnableButtonArea();
            });
    }
    PopupBase::Show(std::move(_showCallback), _showParameters);
    // The callback was moved from just above, so it is set to a known empty state.
    _showCallback = nullptr;
}

// Picks the bar's art by sprite name: the mechanic's name plus "Active" or "Passive", or one bonus
// sprite for both images when nothing is left to unlock at this level.
void SuccessPopup::DefineNextMechanic() {
    _nextMechanic = _levelManager && _levelManager->CurrentLevelData
                        ? _levelManager->CurrentLevelData->NextMechanicToUnlock
                        : System::Mechanics::None;
    auto find = [this](const std::string& part) -> std::shared_ptr<engine::Sprite> {
        if (!_levelImageController) return nullptr;
        // A sprite matches when its name contains the part anywhere, so prefixes and suffixes do
        // not matter. A missing image controller gives a null sprite.
        return _levelImageController->GetSprite(
            [part](const std::string& n) { return n.find(part) != std::string::npos; });
    };
    if (_nextMechanic != System::Mechanics::None) {
        const std::string member = System::MechanicsName(_nextMechanic);
        if (_progressActiveImage) _progressActiveImage->sprite = find(member + "Active");
        if (_progressPassiveImage) _progressPassiveImage->sprite = find(member + "Passive");
        SetShown(_percentageText, true);
        SetShown(_buttonArea, false);
    } else {
        std::shared_ptr<engine::Sprite> bonus = find("BonusActive");
        if (_progressActiveImage) _progressActiveImage->sprite = bonus;
        if (_progressPassiveImage) _progressPassiveImage->sprite = bonus;
        SetShown(_percentageText, false);
        SetShown(_buttonArea, true);
    }
}

// Offers the video first: the plain collect is hidden here and appears only after LoseItTimer. If
// the player has chosen the video by then, the button appears but stays blocked.
void SuccessPopup::EnableButtonArea() {
    SetShown(_buttonArea, true);
    SetShown(_skipButton, false);
    engine::Ref<SuccessPopup> self = this;
    const int id = _showId;
    _timers.push_back(
        Helpers::Utils::TavoCoroutine::Instance().Timer(Game::Config::GameRules::LoseItTimer, [self, id] {
            if (!self || self->_showId != id || !self->_skipButton) return;
            self->_skipButton->gameObject().SetActive(true);
            // A payout or a running video keeps the plain collect blocked.
            self->_skipButton->Enable = !self->_payoutStarted && !self->_videoRunning;
        }));
}

void SuccessPopup::ShowRewardedAd() {
    if (_payoutStarted || _videoRunning) return;
    // The service hook decides when it is bound; the ad manager is asked only when it is not.
    // Showing still needs the ShowRewarded hook, so a ready ad manager alone ends in the message
    // below.
    const bool ready = _services && _services->IsRewardedReady
                           ? _services->IsRewardedReady()
                           : (_adManager && _adManager->IsRewardedReady());
    if (!ready || !_services || !_services->ShowRewarded) {
        if (_services && _services->ShowNoRewardedMessage)
            _services->ShowNoRewardedMessage();
        else
            LogManager::Log(this, "Video can't be loaded at this time.");
        return;
    }
    LogManager::Log(this, "Rewarded Ready");
    // Set before the request because the callback accepts an answer only while this is true; an
    // answer given from inside ShowRewarded would otherwise be dropped.
    _videoRunning = true;
    SetButtonsEnabled(false, false);
    engine::Ref<SuccessPopup> self = this;
    const int id = _showId;
    Game::Views::RewardedAsk ask{"x3_money", "level_complete_screen", CompletedLevel()};
    _services->ShowRewarded(ask, [self, id](RewardedOutcome result) {
        // One answer per request; one arriving after the popup moved on is dropped.
        if (self && self->_showId == id && self->_videoRunning) self->OnRewardedResult(result);
    });
}

void SuccessPopup::OnRewardedResult(RewardedOutcome result) {
    // Cleared first, so a second answer to the same request fails the callback's check.
    _videoRunning = false;
    if (result == RewardedOutcome::Completed) {
        if (_services && _services->ResetInterstitialCounter)
            _services->ResetInterstitialCounter();
        else if (_adManager)
            _adManager->ResetInterstitialCounter();
        OnRewardedEarned();
    } else {
        // A skipped video and one that failed to display are treated alike: both choices open
        // again and nothing is paid. A skip button still waiting for its timer stays hidden.
        SetButtonsEnabled(true, true);
        // Back on the popup with the same two buttons: say why nothing was paid.
        if (_services && _services->ShowNoRewardMessage) _services->ShowNoRewardMessage();
    }
    if (Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->ActivateAllSounds();
}

// The plain collect. Its event is sent before Payout, so it carries the count of finished levels
// without the present one.
void SuccessPopup::OnEarnButtonClicked() {
    if (_payoutStarted || _videoRunning) return;
    if (_skipButton) _skipButton->Enable = false;
    if (_services && _services->SendButtonEvent)
        _services->SendButtonEvent("level_completed:lose_it", CompletedLevel());
    if (_earnButton) _earnButton->Enable = false;
    Payout(SuccessRules::PlainReward(CompletedLevel()));
}

void SuccessPopup::OnRewardedEarned() {
    if (_payoutStarted) return;
    Payout(SuccessRules::VideoReward(CompletedLevel()));
}

// Stores the money and the finished level at once, while the animation only plays afterwards: the
// counter starts at 1 s and StateDone follows at 2.5 s. Closing the game in between therefore does
// not depend on the animation having ended.
void SuccessPopup::Payout(int64_t reward) {
    _payoutStarted = true;
    SetButtonsEnabled(false, false);
    // Read before the count is advanced below, so the analytics hook gets the old value.
    const int completed = CompletedLevel();
    if (_services && _services->SendLevelCompleted) _services->SendLevelCompleted(completed);
    SetShown(_moneyAnimator, true);

    const int32_t current =
        _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CurrentMoney : 0;
    const int32_t target = SuccessRules::AddMoney(current, reward);
    engine::Ref<SuccessPopup> self = this;
    const int id = _showId;
    auto& timers = Helpers::Utils::TavoCoroutine::Instance();
    // Both amounts are captured by value, because CurrentMoney already holds the target when the
    // counter starts.
    _timers.push_back(timers.Timer(1.0f, [self, current, target] {
        if (self && self->_gameView) self->_gameView->StartCounterMoneyText(current, target);
    }));
    if (_moneyAnimator) _moneyAnimator->SetTrigger("PlayMoneyCollect");
    if (_levelManager) _levelManager->LevelState = System::LevelStates::OnWaiting;

    if (_userDataManager && _userDataManager->Progress) {
        _userDataManager->Progress->CurrentMoney = target;
        auto& completedLevel = _userDataManager->Progress->CompletedLevel;
        completedLevel = Helpers::UserData::UserProgress::AfterCompleting(completedLevel);
        _userDataManager->SaveUserData();
    }
    Game::Managers::HapticManager::LightImpact(0.75f, false);
    engine::tween::DelayedCall(
        1.4f, [] { Game::Managers::HapticManager::LightImpact(0.63f, false); }, this);
    if (Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(AudioType::MoneyAnimation);
    _timers.push_back(timers.Timer(2.5f, [self, id] {
        if (self && self->_showId == id) self->StateDone();
    }));
}

void SuccessPopup::StateDone() {
    // Read after Payout advanced the count, so the milestone and the decision below include the
    // level just finished, unlike the events sent earlier.
    const int completed = CompletedLevel();
    if (std::string token = SuccessRules::MilestoneToken(completed); !token.empty())
        sdk::Attribution::Get().TrackEvent(token);
    if (_popupController)
        _popupController->HidePopup(PopupSystem::PopupType::Success);
    else
        PopupBase::Hide(nullptr);
    if (_resourceManager) _resourceManager->OnLevelEnded();
    // Runs before MapHasNew is asked below, and after Payout has added the money, so the answer
    // can take the new balance into account.
    if (_services && _services->PrepareMapItems) _services->PrepareMapItems();

    SuccessRules::LevelEndInput in;
    in.Level = CurrentLevel();
    in.CompletedLevel = completed;
    in.BonusPerLevel = Game::Config::GameRules::BonusPerLevel;
    in.GiftPerLevel = Game::Config::GameRules::GiftPerLevel;
    in.OwnedGifts = _userDataManager && _userDataManager->Progress
                        ? static_cast<int>(_userDataManager->Progress->OwnedGiftItems.size())
                        : 0;
    in.GiftCount = static_cast<int>(_giftItemDatas.size());
    in.MapHasNew = _services && _services->MapHasNew && _services->MapHasNew();

    // Exactly one step follows a level. The first two only raise an event for their listeners,
    // while the others open the map or start the next mechanic directly.
    switch (SuccessRules::DecideLevelEnd(in)) {
        case SuccessRules::LevelEndStep::MoneyCatch:
            if (_gameEvents) Helpers::Utils::SafeInvoke(_gameEvents->OnMoneyCatchState);
            break;
        case SuccessRules::LevelEndStep::Gift:
            if (_gameEvents) Helpers::Utils::SafeInvoke(_gameEvents->OnGiftState);
            break;
        case SuccessRules::LevelEndStep::Map:
            if (_services && _services->SendButtonEvent) _services->SendButtonEvent("map_open_", completed);
            if (_gameView) _gameView->MapOpen("auto_after_level_completed");
            break;
        case SuccessRules::LevelEndStep::NextLevel:
            if (_levelManager) _levelManager->StartNextMechanic();
            break;
    }
}

bool SuccessPopup::IsShown() const {
    return gameObject().activeInHierarchy() && IsActive;
}
bool SuccessPopup::CollectButtonReady() const {
    return IsShown() && _skipButton && _skipButton->IsClickable() && !_payoutStarted;
}
// Both buttons are enabled from the start of ShowAfterAd, while the bar is still filling, so the
// button area's visibility is checked too; otherwise this could report ready too early.
bool SuccessPopup::VideoButtonReady() const {
    return IsShown() && _earnButton && _earnButton->IsClickable() && _buttonArea &&
           _buttonArea->gameObject().activeInHierarchy() && !_payoutStarted && !_videoRunning;
}
// Goes through the button's own Click, so it takes the same route as a tap. A running video is not
// checked here but in OnEarnButtonClicked, which then returns without paying.
bool SuccessPopup::Collect() {
    return _skipButton && !_payoutStarted && _skipButton->Click();
}
bool SuccessPopup::WatchVideo() {
    return _earnButton && !_payoutStarted && !_videoRunning && _earnButton->Click();
}

}  // namespace Game::UI::Popup
