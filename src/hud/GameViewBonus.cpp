// The bonus part of the HUD: the transition look, the timer bar, the floating amounts and the
// result panel with its payout.
#include <algorithm>

#include "config/GameRules.h"
#include "core/CurrencyTyper.h"
#include "core/LogManager.h"
#include "core/TavoCoroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Tween.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "hud/GameView.h"
#include "hud/SuccessRules.h"
#include "level/LevelManager.h"
#include "userdata/UserDataManager.h"
#include "vault/FloatingAmountPlacement.h"
#include "vault/MoneyCatchController.h"

namespace Game::Views {

using Game::Audio::AudioType;
using Helpers::Utils::CurrencyTyper;
using LogSystem::LogManager;

namespace {

template <typename C>
void Show(const engine::Ref<C>& c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}
void Enable(const engine::Ref<ButtonBase>& b, bool enabled) {
    if (b) b->SetEnabled(enabled);
}

}  // namespace

void GameView::InstallBonus(engine::Container& container) {
    auto* bonus = container.TryResolve<Game::Controllers::MoneyCatchController>();
    if (!bonus) return;
    engine::Ref<GameView> self = this;
    // Assignments: the HUD is the one taker of the result and the one shower of the count.
    bonus->StateDoneEvent = [self](int value) {
        if (self) self->MoneyCatchStateDone(value);
    };
    bonus->LevelBase = &Game::UI::Popup::SuccessRules::LevelBase;
    if (auto* inside = bonus->Inside())
        inside->CountChangedHud = [self](int value) {
            if (self) self->BoxInsideCountChanged(value);
        };
}

void GameView::OnMoneyCatchState(bool enabled) {
    _moneyCatchScreenShown = enabled;
    if (enabled) _bonusCountFloated = 0;
    if (enabled && _defaultMoneyText && _moneyCatchView)
        while (_floatingAmounts.size() < kFloatingAmountsAhead) {
            engine::GameObject* go = nullptr;
            if (!AddFloatingAmount(go)) {
                if (go) engine::Destroy(go);
                break;
            }
            go->SetActive(false);  // waits, not started, for its first catch
        }
    // Room for every amount that can float at once, so placing one does not grow the list mid-round.
    if (enabled && _floatingBoxes.capacity() < std::max(_floatingAmounts.size(), kFloatingAmountsAhead))
        _floatingBoxes.reserve(std::max(_floatingAmounts.size(), kFloatingAmountsAhead));
    Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr;
    if (enabled && audio) audio->Play(AudioType::BonusScreenOpenning);
    Show(_loseItButtonSuccess, false);
    Show(_success, false);
    Show(_gecis, enabled);
    Show(_moneyAnimatorBonus, false);
    Show(_moneyCatchView, true);
    // The timer bar and the how-to line come with the round, not under the transition card.
    Show(_moneyCatchPlayPieces, !enabled);
    if (_moneyValueText && _userDataManager && _userDataManager->Progress)
        _moneyValueText->text = CurrencyTyper::FormatNumber(_userDataManager->Progress->CurrentMoney);
}

void GameView::SetMoneyCatchTimerBar(float value) {
    if (_timerSlider) _timerSlider->SetValue(value);
}

void GameView::BoxInsideCountChanged(int value) {
    if (!_defaultMoneyText || !_moneyCatchView || value <= _bonusCountFloated) return;
    _bonusCountFloated = value;
    // Amounts that have finished floating are played again, so a round makes only the few that
    // are ever on screen at once.
    FloatingAmount* amount = nullptr;
    for (FloatingAmount& f : _floatingAmounts)
        if (Game::Controllers::MoneyTextAnimation* a = f.Animation.Get(); a && !a->IsPlaying()) {
            amount = &f;
            break;
        }
    engine::GameObject* go = nullptr;
    const bool reused = amount != nullptr;
    if (reused) {
        go = &amount->Animation->gameObject();
        go->transform().SetAsLastSibling();  // drawn over the older ones, as a new one would be
        go->transform().SetLocalPosition(amount->Home);
    } else {
        amount = AddFloatingAmount(go);
    }
    // The amount and its shadow copy.
    const std::string shown = CurrencyTyper::FormatNumber(value);
    if (amount) {
        for (auto& ref : amount->Texts)
            if (engine::ui::Text* text = ref.Get()) text->text = shown;
    } else {
        for (auto* text : go->GetComponentsInChildren<engine::ui::Text>(true)) text->text = shown;
    }
    glm::vec3 at = go->transform().position();
    if (_leftUpPoint && _rightDownPoint) {
        // Each amount on the other half from the one before, then moved clear of the amounts still
        // floating: they are nearly as wide as a half, so alternating alone lets them cover.
        const glm::vec3 a = _leftUpPoint->position(), b = _rightDownPoint->position();
        const float left = std::min(a.x, b.x), right = std::max(a.x, b.x), mid = (left + right) * 0.5f;
        _bonusFloatRight = !_bonusFloatRight;
        at.x = _bonusFloatRight ? engine::Random::Range(mid, right) : engine::Random::Range(left, mid);
        at.y = engine::Random::Range(std::min(a.y, b.y), std::max(a.y, b.y));
        using Game::Controllers::FloatingAmountPlacement;
        const glm::vec2 scale =
            glm::vec2(_moneyCatchView->lossyScale()) * Game::Controllers::MoneyTextAnimation::kGrowth;
        auto sizeOf = [&scale](const FloatingAmount& f) {
            for (const auto& ref : f.Texts)
                if (const engine::ui::Text* text = ref.Get())
                    return glm::vec2(text->preferredWidth(), text->preferredHeight()) * glm::abs(scale);
            return glm::vec2(0.0f);
        };
        std::vector<FloatingAmountPlacement::Box>& floating = _floatingBoxes;
        floating.clear();
        for (const FloatingAmount& f : _floatingAmounts)
            if (const auto* other = f.Animation.Get(); other && &f != amount && other->IsPlaying())
                floating.push_back({glm::vec2(other->transform().position()), sizeOf(f)});
        const glm::vec2 place = FloatingAmountPlacement::Place(
            glm::vec2(at), amount ? sizeOf(*amount) : glm::vec2(0.0f), glm::vec2(a), glm::vec2(b), floating);
        at = {place, at.z};
    }
    go->transform().SetPosition(at);
    go->SetActive(true);
    // Started here, not at the engine's next start pass, so a second catch in this same frame
    // sees it playing and takes another label instead of rewriting this one.
    if (amount)
        if (Game::Controllers::MoneyTextAnimation* anim = amount->Animation.Get()) anim->Replay();
}

GameView::FloatingAmount* GameView::AddFloatingAmount(engine::GameObject*& go) {
    go = engine::Instantiate(_defaultMoneyText, _moneyCatchView.Get());
    auto* a = go->GetComponent<Game::Controllers::MoneyTextAnimation>();
    if (!a) return nullptr;
    a->KeepWhenDone = true;
    FloatingAmount& f = _floatingAmounts.emplace_back();
    f.Animation = a;
    f.Home = go->transform().localPosition();
    for (auto* text : go->GetComponentsInChildren<engine::ui::Text>(true)) {
        f.Texts.emplace_back(text);
        // Laid out once with a longer amount than a round shows (loading the face too), so a catch
        // lays its amount out into buffers already grown. Copied back, the text keeps its room.
        const std::string authored = text->text;
        text->text = "8,888,888,888";
        (void)text->preferredWidth();
        (void)text->preferredHeight();
        text->text = authored;
    }
    return &f;
}

bool GameView::IsBonusResultShown() const {
    return _success && _success->gameObject().activeInHierarchy();
}

void GameView::MoneyCatchStateDone(int moneyValue) {
    _bonusShowId += 1;
    const int id = _bonusShowId;
    _bonusPayout.Offer(moneyValue);
    if (_moneyArea) {
        _moneyArea->SetParent(&transform(), false);
        _moneyArea->SetLocalScale({1.0f, 1.0f, 1.0f});
        _moneyArea->gameObject().SetActive(true);
    }
    Show(_gecis, false);
    Show(_moneyCatchPlayPieces, false);
    Show(_success, true);
    Show(_loseItButtonSuccess, false);
    Enable(_claimButtonSuccess, true);
    if (_moneyValueTextBonus) _moneyValueTextBonus->text = CurrencyTyper::FormatNumber(0);
    if (_claimValueTextBonus)
        _claimValueTextBonus->text = CurrencyTyper::FormatNumber(
            static_cast<int64_t>(_bonusPayout.Caught() * Game::Rules::MoneyCatchRules::kVideoMultiplier));
    engine::Ref<GameView> self = this;
    const int64_t sum = _bonusPayout.Caught();
    auto& timers = Helpers::Utils::TavoCoroutine::Instance();
    timers.Timer(0.0f, [self, id, sum] {
        if (!self || self->_bonusShowId != id || !self->_moneyValueTextBonus) return;
        engine::Ref<engine::ui::Text> text = self->_moneyValueTextBonus;
        text->text = CurrencyTyper::FormatNumber(0);
        Game::Managers::HapticManager::LightImpact(1.5f, true);
        engine::tween::Float(
            0.0f, 1.0f, 1.5f,
            [text, sum](float p) {
                if (text) text->text = CurrencyTyper::FormatNumber(static_cast<int64_t>(sum * p));
            },
            text.Get())
            .SetEase(engine::Ease::Linear);
    });
    timers.Timer(Game::Config::GameRules::LoseItTimer, [self, id] {
        if (!self || self->_bonusShowId != id) return;
        Show(self->_loseItButtonSuccess, true);
        // A running video or a payout already made keeps it blocked.
        Enable(self->_loseItButtonSuccess, self->_bonusPayout.CanChoose());
    });
}

void GameView::ClaimSuccessButtonClicked() {
    if (!_bonusPayout.CanChoose()) return;
    const bool ready = _services && _services->IsRewardedReady && _services->IsRewardedReady();
    if (!ready || !_services->ShowRewarded) {
        if (_services && _services->ShowNoRewardedMessage)
            _services->ShowNoRewardedMessage();
        else
            LogManager::Log(this, "Video can't be loaded at this time.");
        return;
    }
    LogManager::Log(this, "Rewarded Ready");
    _bonusPayout.StartVideo();
    Enable(_claimButtonSuccess, false);
    Enable(_loseItButtonSuccess, false);
    engine::Ref<GameView> self = this;
    const int id = _bonusShowId;
    RewardedAsk ask{"x5_money_bonus", "bonus_mechanic", CompletedLevel()};
    _services->ShowRewarded(ask, [self, id](RewardedOutcome outcome) {
        // An answer for an earlier screen is dropped.
        if (self && self->_bonusShowId == id) self->OnBonusVideoResult(outcome);
    });
}

void GameView::OnBonusVideoResult(RewardedOutcome outcome) {
    const bool completed = outcome == RewardedOutcome::Completed;
    if (_bonusPayout.CurrentPhase() != Game::Rules::BonusPayout::Phase::VideoRunning) return;
    const int64_t amount = _bonusPayout.VideoEnded(completed);
    if (Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->ActivateAllSounds();
    if (!completed) {
        Enable(_claimButtonSuccess, true);
        Enable(_loseItButtonSuccess, true);
        return;
    }
    if (_services && _services->ResetInterstitialCounter) _services->ResetInterstitialCounter();
    PayBonus(amount);
}

void GameView::LoseItSuccessButtonClicked() {
    const int64_t amount = _bonusPayout.LoseIt();
    if (amount < 0) return;
    PayBonus(amount);
}

void GameView::PayBonus(int64_t amount) {
    Enable(_claimButtonSuccess, false);
    Enable(_loseItButtonSuccess, false);
    if (Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(AudioType::MoneyAnimation);
    const int32_t current =
        _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CurrentMoney : 0;
    const int32_t target = Game::UI::Popup::SuccessRules::AddMoney(current, amount);
    _lastBonusPaid = int64_t{target} - current;
    engine::Ref<GameView> self = this;
    const int id = _bonusShowId;
    auto& timers = Helpers::Utils::TavoCoroutine::Instance();
    timers.Timer(1.0f, [self, current, target] {
        if (self) self->StartCounterMoneyText(current, target);
    });
    Show(_moneyAnimatorBonus, true);
    if (_moneyAnimatorBonus) _moneyAnimatorBonus->SetTrigger("PlayMoneyCollect");
    timers.Timer(2.5f, [self, id] {
        if (self && self->_bonusShowId == id) self->BonusStateDone();
    });
    if (_userDataManager && _userDataManager->Progress) {
        _userDataManager->Progress->CurrentMoney = target;
        _userDataManager->SaveUserData();
    }
}

void GameView::BonusStateDone() {
    _bonusShowId += 1;  // nothing of this screen runs after it
    Show(_success, false);
    Show(_moneyAnimatorBonus, false);
    _moneyCatchScreenShown = false;
    // The money just paid may buy something new: ask the map only after it is added.
    if (_services && _services->PrepareMapItems) _services->PrepareMapItems();
    const bool hasNew = _services && _services->MapHasNew && _services->MapHasNew();
    if (hasNew && CompletedLevel() > 2) {
        MapOpen("after_bonus");
        return;
    }
    if (_levelManager) _levelManager->StartNextMechanic();
}

}  // namespace Game::Views
