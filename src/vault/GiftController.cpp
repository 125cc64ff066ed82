/*
 * Runs one visit to the gift screen, from choosing the gift to leaving for the map or the next
 * mechanic. InitGiftController resets the screen and picks the gift; a free one is owned at once,
 * a rewarded one only after a completed video. Both ways meet in OpenGift, which turns the lid and
 * reveals the gift after a delay. The flags for box opened, video running and visit left decide
 * which clicks count. Timer and video callbacks also carry the visit number, so one from an
 * earlier visit changes nothing.
 */
#include "vault/GiftController.h"

#include <algorithm>

#include "config/GameRules.h"
#include "core/LogManager.h"
#include "core/TavoCoroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "level/GameHud.h"
#include "level/LevelManager.h"
#include "services/analytics/QuillonAnalyticManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserProgress.h"

namespace Game::Controllers {

using Game::Audio::AudioType;
using LogSystem::LogManager;

namespace {
void Show(const engine::Ref<engine::Transform>& t, bool shown) {
    if (t) t->gameObject().SetActive(shown);
}
}  // namespace

void GiftController::SetSceneReferences(const SceneRefs& refs) {
    _giftBox = refs.GiftBox;
    _lid = refs.Lid;
    _pillow = refs.Pillow;
    _giftParent = refs.GiftParent;
    _openButton = refs.OpenButton;
    _claimButton = refs.ClaimButton;
    _loseItButton = refs.LoseItButton;
    _videoIcon = refs.VideoIcon;
}

void GiftController::OnInstaller(engine::Container& c) {
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    _userDataManager = c.TryResolve<Game::User::UserDataManager>();
    // Only children active at this moment are collected, and InitGiftController hides them
    // afterwards. The list therefore has to be gathered before the first visit, with the gift
    // parent already set.
    _allGiftItems.clear();
    if (_giftParent)
        for (engine::Transform* child : _giftParent->children())
            if (auto* item = child->gameObject().GetComponent<GiftItem>();
                item && child->gameObject().activeSelf())
                _allGiftItems.emplace_back(item);
}

void GiftController::EnterState(Game::Managers::LevelManager& levelManager) {
    _levelManager = &levelManager;
    InitGiftController();
}

void GiftController::InitGiftController() {
    // Raised before anything else, so callbacks that captured the previous number no longer match.
    _visit += 1;
    _left = false;
    _videoRunning = false;
    Game::Managers::LevelManager* level = _levelManager.Get();
    if (auto* audio = level ? level->AudioManager() : nullptr) audio->Play(AudioType::GiftScreenOpen);
    _isBoxOpened = false;
    Show(_giftBox, true);
    if (_lid) {
        // A lid still turning from an earlier opening would otherwise move away from the closed
        // angle set next.
        engine::tween::Kill(_lid.Get());
        _lid->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    }
    Show(_pillow, false);
    Show(_openButton, false);
    Show(_claimButton, false);
    Show(_loseItButton, false);
    for (auto& item : _allGiftItems)
        if (item) item->gameObject().SetActive(false);
    Helpers::UserData::UserProgress* progress = level ? level->Progress() : nullptr;
    // The choice rests on how many gifts are owned, not on which; without a progress record it
    // starts from 0.
    const int owned = progress ? static_cast<int>(progress->OwnedGiftItems.size()) : 0;
    _current = NextGiftIndex(owned, static_cast<int>(GiftItemDatas.size()));
    if (_current < 0) {
        // Every gift owned: nothing to open, so the day goes on (on the next frame, not from
        // inside the state's entry).
        LogManager::Log(this, "Every gift is owned; going on to the next level");
        engine::Ref<GiftController> self = this;
        engine::tween::DelayedCall(
            0.0f,
            [self] {
                if (self) self->Leave();
            },
            this);
        return;
    }
    const GiftEntry& gift = GiftItemDatas[static_cast<size_t>(_current)];
    // The scene item is matched by UnlockOrder, whereas ownership is stored by the gift's Id, so
    // the two must not be mixed up. If no item matches, the box still opens, with only the pillow
    // and the claim button.
    _currentGiftItem.Reset();
    for (auto& item : _allGiftItems)
        if (item && item->Id == gift.UnlockOrder) {
            _currentGiftItem = item;
            break;
        }
    Show(_videoIcon, gift.IsRewarded);
    Show(_openButton, true);
    if (gift.IsRewarded) {
        engine::Ref<GiftController> self = this;
        const int visit = _visit;
        // The button to decline comes late, and only if the same visit is still waiting with a
        // closed box. It may appear while a video runs; LoseItButtonClicked refuses it then.
        Helpers::Utils::TavoCoroutine::Instance().Timer(Game::Config::GameRules::LoseItTimer, [self, visit] {
            if (self && self->_visit == visit && !self->_left && !self->_isBoxOpened)
                Show(self->_loseItButton, true);
        });
    } else {
        Own(gift);  // a free gift is the player's even if the game closes before the box opens
    }
}

void GiftController::Own(const GiftEntry& gift) {
    Game::Managers::LevelManager* level = _levelManager.Get();
    Helpers::UserData::UserProgress* progress = level ? level->Progress() : nullptr;
    if (!progress) return;
    // An Id is added once only, because the size of this list selects the next gift. The save runs
    // even when the Id was already there.
    if (std::find(progress->OwnedGiftItems.begin(), progress->OwnedGiftItems.end(), gift.Id) ==
        progress->OwnedGiftItems.end())
        progress->OwnedGiftItems.push_back(gift.Id);
    SaveProgress();
}

void GiftController::SaveProgress() {
    if (_userDataManager) _userDataManager->SaveUserData();
}

void GiftController::OpenButtonClicked() {
    const GiftEntry* gift = CurrentGift();
    if (!gift || _left || _isBoxOpened || _videoRunning) return;
    // A free gift was recorded when the screen was set up, so opening it needs no Own.
    if (!gift->IsRewarded) {
        OpenGift();
        return;
    }
    // Nothing has changed yet at this point, so the player can simply click again later.
    if (!IsRewardedReady || !IsRewardedReady() || !ShowRewarded) {
        if (ShowNoRewardedMessage)
            ShowNoRewardedMessage();
        else
            LogManager::Log(this, "Video can't be loaded at this time.");
        return;
    }
    // Set before the call: if the answer arrived before ShowRewarded returned, setting it
    // afterwards would leave it on and block both buttons.
    _videoRunning = true;
    engine::Ref<GiftController> self = this;
    const int visit = _visit;
    const int level = _levelManager ? _levelManager->CompletedLevel() : 0;
    ShowRewarded(level, [self, visit](bool completed) {
        // A late answer after the player moved on opens nothing.
        if (self && self->_visit == visit && !self->_left) self->OnRewardedResult(completed);
    });
}

void GiftController::OnRewardedResult(bool completed) {
    // Cleared whatever the result, so after an unfinished video the player can try again or
    // decline.
    _videoRunning = false;
    if (auto* audio = _levelManager ? _levelManager->AudioManager() : nullptr) audio->ActivateAllSounds();
    const GiftEntry* gift = CurrentGift();
    if (!completed || !gift) return;
    // Recorded and saved before the reveal, so closing the game during the animation does not lose
    // the gift.
    Own(*gift);
    OpenGift();
}

void GiftController::OpenGift() {
    if (_isBoxOpened) return;
    if (auto* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(AudioType::GiftOpen);
    Game::Managers::HapticManager::MediumImpact(1.0f, false);
    // Set at the start of the opening, not at the reveal, so a second click or the pending timer
    // finds the box already open.
    _isBoxOpened = true;
    if (_lid)
        engine::tween::LocalRotate(*_lid, {-110.0f, 0.0f, 0.0f}, kRevealDelay).SetEase(engine::Ease::OutBack);
    Show(_openButton, false);
    Show(_claimButton, false);
    Show(_loseItButton, false);
    engine::Ref<GiftController> self = this;
    const int visit = _visit;
    // The same delay drives the lid, so the contents appear as it finishes turning.
    Helpers::Utils::TavoCoroutine::Instance().Timer(kRevealDelay, [self, visit] {
        if (!self || self->_visit != visit || self->_left) return;
        Show(self->_pillow, true);
        if (self->_currentGiftItem) {
            engine::GameObject& go = self->_currentGiftItem->gameObject();
            go.SetActive(true);
            // Starts small so that the tween can grow it from 0.2 to full size in 0.4 s.
            go.transform().SetLocalScale(glm::vec3(0.2f));
            engine::tween::Scale(go.transform(), 1.0f, 0.4f).SetEase(engine::Ease::OutBack);
        }
        Show(self->_claimButton, true);
    });
}

void GiftController::ClaimButtonClicked() {
    if (_left || !_isBoxOpened) return;  // a second click loads nothing more
    _left = true;
    Show(_claimButton, false);
    Game::Managers::LevelManager* level = _levelManager.Get();
    if (Helpers::UserData::UserProgress* progress = level ? level->Progress() : nullptr) {
        // Saved before the map is opened, so the claim is already on record when the player moves
        // on.
        progress->NewGiftClaimed = true;
        SaveProgress();
    }
    if (Game::Views::GameHud* hud = level ? level->Hud() : nullptr) hud->MapOpen("auto_after_gift_claim");
}

void GiftController::LoseItButtonClicked() {
    // Not while a video runs: its late answer would open the box over the next level.
    if (_left || _isBoxOpened || _videoRunning) return;
    DefaultNamespace::QuillonAnalyticManager::SendButtonEvent(
        "gift:lose_it", _levelManager ? _levelManager->CompletedLevel() : 0);
    Leave();
}

void GiftController::Leave() {
    // Set before the next mechanic starts, so a pending timer or video answer cannot bring this
    // screen back to life.
    _left = true;
    Show(_openButton, false);
    Show(_loseItButton, false);
    Show(_claimButton, false);
    if (Game::Managers::LevelManager* level = _levelManager.Get()) level->StartNextMechanic();
}

}  // namespace Game::Controllers
