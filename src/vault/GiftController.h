#pragma once
#include <functional>
#include <vector>

#include "engine/core/Container.h"
#include "engine/core/Transform.h"
#include "level/MechanicController.h"

namespace Game::User {
class UserDataManager;
}

namespace Game::Controllers {

/// A gift model on the gift screen; `Id` matches a gift's unlock order.
class GiftItem : public engine::Component {
public:
    int Id = 0;
};

/// A gift of the fixed list, in the order they are given.
struct GiftEntry {
    int Id = 0;
    int UnlockOrder = 0;
    bool IsRewarded = false;
};

/// The gift list's rule: the next gift is the one after those owned; none once all are owned.
inline int NextGiftIndex(int ownedCount, int listSize) {
    return ownedCount >= 0 && ownedCount < listSize ? ownedCount : -1;
}

/// The gift screen: a closed box with an open button; the next gift of the list is given at once
/// when free, or after a rewarded video (with a lose-it button after a delay). The box opens, the
/// gift stands on its pillow, and claim opens the map on it.
class GiftController : public MechanicController {
public:
    static constexpr const char* kLogName = "Game.Controllers.GiftController";
    static constexpr float kRevealDelay = 0.6f;

    struct SceneRefs {
        engine::Transform* GiftBox = nullptr;
        engine::Transform* Lid = nullptr;
        engine::Transform* Pillow = nullptr;
        engine::Transform* GiftParent = nullptr;
        engine::Transform* OpenButton = nullptr;
        engine::Transform* ClaimButton = nullptr;
        engine::Transform* LoseItButton = nullptr;
        engine::Transform* VideoIcon = nullptr;
    };
    void SetSceneReferences(const SceneRefs& refs);

    /// The rewarded video: shows one and answers once with whether it was completed.
    std::function<bool()> IsRewardedReady;
    std::function<void(int level, std::function<void(bool completed)>)> ShowRewarded;
    std::function<void()> ShowNoRewardedMessage;

    std::vector<GiftEntry> GiftItemDatas;

    void OnInstaller(engine::Container& container) override;
    System::LevelStates State() const override { return System::LevelStates::OnGiftState; }
    void EnterState(Game::Managers::LevelManager& levelManager) override;
    bool ClearsSceneOnEnter() const override { return false; }

    void InitGiftController();
    void OpenButtonClicked();
    void ClaimButtonClicked();
    void LoseItButtonClicked();

    /// The gift of this visit, or null when every gift is owned.
    const GiftEntry* CurrentGift() const {
        return _current >= 0 ? &GiftItemDatas[static_cast<size_t>(_current)] : nullptr;
    }
    bool IsBoxOpened() const { return _isBoxOpened; }
    bool IsVideoRunning() const { return _videoRunning; }
    engine::Transform* OpenButton() const { return _openButton.Get(); }
    engine::Transform* ClaimButton() const { return _claimButton.Get(); }
    engine::Transform* LoseItButton() const { return _loseItButton.Get(); }

private:
    void OpenGift();
    void OnRewardedResult(bool completed);
    void Own(const GiftEntry& gift);
    void Leave();
    void SaveProgress();

    engine::Ref<engine::Transform> _giftBox, _lid, _pillow, _giftParent, _openButton, _claimButton,
        _loseItButton, _videoIcon;
    std::vector<engine::Ref<GiftItem>> _allGiftItems;
    engine::Ref<GiftItem> _currentGiftItem;
    int _current = -1;
    bool _isBoxOpened = false;
    bool _videoRunning = false;
    bool _left = true;
    /// Counts visits, so a late video answer or timer of an earlier visit does nothing.
    int _visit = 0;
    engine::Ref<Game::Managers::LevelManager> _levelManager;
    Game::User::UserDataManager* _userDataManager = nullptr;  // lives for the whole run
};

}  // namespace Game::Controllers
