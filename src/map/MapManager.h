#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "map/data/MapItemData.h"
#include "services/ads/AdTypes.h"

namespace engine {
class Transform;
}
namespace Helpers::Ads {
class AdManager;
}
namespace Game::User {
class UserDataManager;
}
namespace TouchSystem {
class TouchInteractor;
}

namespace Game::Map {

class MapCameraController;
class MapCanvasManager;
class MapDataManager;
class MapItem;
namespace MapGift {
class GiftItem;
class GiftIdleItem;
}  // namespace MapGift

/// The map scene's controller: item states and money on open, the gift presentation, the
/// centring on what to look at next, buying for money or for a rewarded advert, and the idle
/// interstitial.
class MapManager : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Map.MapManager";
    /// Seconds without a touch before the idle interstitial, when the ad pattern asks for it.
    static constexpr float kIdleSeconds = 30.0f;

    /// The camera target when no item is waiting.
    engine::Ref<engine::Transform> _bank;
    float AdPatterCTimer = 0.0f;

    void OnInject(MapCanvasManager* canvasManager, MapDataManager* mapDataManager,
                  Game::User::UserDataManager* userDataManager, Helpers::Ads::AdManager* adManager,
                  TouchSystem::TouchInteractor* touchInteractor);
    /// Collects the scene's items, gifts and camera and gives the items their states. Called
    /// once every object of the scene exists and before any of them starts.
    void OnSceneCreated();
    void Start() override;
    void OnDestroy() override;

    /// What a tap on an item's price tag or advert button does.
    void OnItemClicked(const std::shared_ptr<MapItemData>& data);

    const std::vector<engine::Ref<MapItem>>& mapItems() const { return _mapItems; }
    MapItem* FindItem(const std::string& id) const;
    /// The record the camera centres on when the map opens; null means the bank.
    std::shared_ptr<MapItemData> CentringTarget() const;
    bool rewardedPending() const { return _rewardedPending; }
    bool interstitialPending() const { return _interstitialPending; }

private:
    int64_t CurrentMoney() const;
    int CompletedLevel() const;
    void RefreshItems();
    void CenterCamera();
    void PresentGifts();
    void ClaimItem(const std::shared_ptr<MapItemData>& data);
    void ShowRewarded(const std::shared_ptr<MapItemData>& data);
    void OnRewardedResult(Helpers::Ads::AdResult result, const Helpers::Ads::RewardedRequest& request);
    void RequestInterstitial(const std::string& placement);
    void OnInterstitialResult(Helpers::Ads::AdResult result,
                              const Helpers::Ads::InterstitialRequest& request);
    void OnWaitingForTouch();
    void TouchDetected();
    void RestoreSounds();
    /// The facade, while it is still alive.
    Helpers::Ads::AdManager* Ads() const;
    void UnsubscribeAdverts();

    engine::Ref<MapCanvasManager> _canvasManager;
    engine::Ref<MapDataManager> _mapDataManager;
    Game::User::UserDataManager* _userDataManager = nullptr;
    Helpers::Ads::AdManager* _adManager = nullptr;
    std::weak_ptr<const void> _adLifetime;
    engine::Ref<TouchSystem::TouchInteractor> _touchInteractor;
    std::vector<engine::Ref<MapItem>> _mapItems;
    std::vector<engine::Ref<MapGift::GiftItem>> _giftItems;
    std::vector<engine::Ref<MapGift::GiftIdleItem>> _giftIdleItems;
    engine::Ref<MapCameraController> _mapCameraController;
    Helpers::Ads::InterstitialRequest _interstitialRequest;

    engine::Delegate<> _onWaiting;
    engine::Delegate<> _onTouch;
    engine::Delegate<Helpers::Ads::AdResult, const Helpers::Ads::RewardedRequest&> _onRewarded;
    engine::Delegate<Helpers::Ads::AdResult, const Helpers::Ads::InterstitialRequest&> _onInterstitial;
    /// A rewarded advert is on screen; further advert taps wait for its answer.
    bool _rewardedPending = false;
    std::string _rewardedItemId;
    bool _interstitialPending = false;
};

}  // namespace Game::Map
