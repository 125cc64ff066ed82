/*
 * Runs the map scene: it gathers the items, gifts and camera, hands items their records and reacts
 * to taps, advert answers and touch activity. OnInject has to come first, since it stores the
 * managers and builds the delegates; OnSceneCreated then fills the object lists that Start works
 * on. A tap travels from MapItem::Clicked to OnItemClicked, which either pays at once or waits for
 * a rewarded advert, and both routes end in ClaimItem. There the records are recomputed and pushed
 * back to the items. CurrentMoney() is read afresh from the player's progress rather than cached
 * here.
 */
#include "map/MapManager.h"

#include <algorithm>
#include <utility>

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "feedback/AudioManager.h"
#include "input/TouchInteractor.h"
#include "level/AdPattern.h"
#include "map/GiftIdleItem.h"
#include "map/GiftItem.h"
#include "map/MapCameraController.h"
#include "map/MapCanvasManager.h"
#include "map/MapItem.h"
#include "map/data/MapDataManager.h"
#include "services/ads/AdManager.h"
#include "services/analytics/QuillonAnalyticManager.h"
#include "ui/messages/InfoText.h"
#include "userdata/UserDataManager.h"

namespace Game::Map {

namespace {
using Helpers::Ads::AdResult;
using Helpers::Ads::InterstitialRequest;
using Helpers::Ads::RewardedRequest;
// Written into our rewarded requests and compared again when an answer arrives, which is how
// answers meant for other screens are told apart.
constexpr const char* kRewardedPlacement = "map";

void ShowInfo(Game::UI::InfoText::Type type) {
    if (Game::UI::InfoText* info = Game::UI::InfoText::Instance()) info->Show(type);
}

// Collects components of one type, keeping only those whose object belongs to the given scene. The
// result holds Refs, so users of the lists check Get() for null before touching an object.
template <typename T>
std::vector<engine::Ref<T>> ActiveInScene(engine::Scene* scene) {
    std::vector<engine::Ref<T>> out;
    for (T* c : engine::FindObjectsOfType<T>())
        if (c->gameObject().scene() == scene) out.emplace_back(c);
    return out;
}
}  // namespace

void MapManager::OnInject(MapCanvasManager* canvasManager, MapDataManager* mapDataManager,
                          Game::User::UserDataManager* userDataManager, Helpers::Ads::AdManager* adManager,
                          TouchSystem::TouchInteractor* touchInteractor) {
    _canvasManager = canvasManager;
    _mapDataManager = mapDataManager;
    _userDataManager = userDataManager;
    _adManager = adManager;
    // The ad manager is held as a raw pointer, so this weak token is what tells Ads() whether the
    // pointer may still be used.
    if (adManager) _adLifetime = adManager->LifetimeToken();
    _touchInteractor = touchInteractor;

    // Handlers hold the manager weakly: an advert answer may come after the scene is gone.
    engine::Ref<MapManager> self = this;
    // The four delegates are members because unsubscribing with -= needs the same delegate that
    // was added.
    _onWaiting = engine::Delegate<>([self] {
        if (MapManager* m = self.Get()) m->OnWaitingForTouch();
    });
    _onTouch = engine::Delegate<>([self] {
        if (MapManager* m = self.Get()) m->TouchDetected();
    });
    _onRewarded =
        engine::Delegate<AdResult, const RewardedRequest&>([self](AdResult r, const RewardedRequest& q) {
            if (MapManager* m = self.Get()) m->OnRewardedResult(r, q);
        });
    _onInterstitial = engine::Delegate<AdResult, const InterstitialRequest&>(
        [self](AdResult r, const InterstitialRequest& q) {
            if (MapManager* m = self.Get()) m->OnInterstitialResult(r, q);
        });
    // Touch events are subscribed for the manager's whole life, while the advert events are joined
    // only when an advert is requested.
    if (touchInteractor) {
        touchInteractor->OnWaitingForTouch += _onWaiting;
        touchInteractor->TouchDetected += _onTouch;
    }
    _interstitialRequest = InterstitialRequest{};
}

void MapManager::OnSceneCreated() {
    engine::Scene* scene = gameObject().scene();
    _mapItems = ActiveInScene<MapItem>(scene);
    _giftItems = ActiveInScene<MapGift::GiftItem>(scene);
    _giftIdleItems = ActiveInScene<MapGift::GiftIdleItem>(scene);
    auto cameras = ActiveInScene<MapCameraController>(scene);
    // The first camera found is used. Without one the reference stays null and the centring and
    // zooming steps are skipped.
    _mapCameraController = cameras.empty() ? nullptr : cameras.front().Get();
    if (!_mapCameraController) LogSystem::LogManager::LogWarning(this, "No map camera in the scene");
    // Items have not started yet, so UpdateState only stores the record and switches the models;
    // each item builds its floating element in its own Start.
    RefreshItems();
}

void MapManager::OnDestroy() {
    if (TouchSystem::TouchInteractor* touch = _touchInteractor.Get()) {
        touch->OnWaitingForTouch -= _onWaiting;
        touch->TouchDetected -= _onTouch;
    }
    UnsubscribeAdverts();
}

// Null once the token has expired, and also when OnInject received no ad manager, because the
// token was then never set. Callers ask again each time instead of keeping the pointer.
Helpers::Ads::AdManager* MapManager::Ads() const {
    return _adLifetime.expired() ? nullptr : _adManager;
}

void MapManager::UnsubscribeAdverts() {
    if (Helpers::Ads::AdManager* ads = Ads()) {
        ads->OnRewardedResult -= _onRewarded;
        ads->OnInterstitialResult -= _onInterstitial;
    }
    // The flags are cleared even if the ad manager is already gone, as no answer will be handled
    // after this.
    _rewardedPending = false;
    _interstitialPending = false;
}

// Without a progress record the player counts as having no money, and CompletedLevel likewise
// gives 0, which in turn holds back the interstitial.
int64_t MapManager::CurrentMoney() const {
    return _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CurrentMoney : 0;
}

int MapManager::CompletedLevel() const {
    return _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CompletedLevel : 0;
}

// A linear search that skips destroyed items; if two items share an id, the first in the list
// wins.
MapItem* MapManager::FindItem(const std::string& id) const {
    for (const auto& ref : _mapItems)
        if (MapItem* item = ref.Get(); item && item->Id() == id) return item;
    return nullptr;
}

// Pairs scene items with their records by id and passes on the current balance, which decides
// whether a price tag looks affordable. Run it after any change to the records or the money, or
// the tags show old values.
void MapManager::RefreshItems() {
    MapDataManager* data = _mapDataManager.Get();
    if (!data) return;
    const int64_t money = CurrentMoney();
    const MapDataManager::ItemList& records = data->ItemDatas();
    engine::Ref<MapManager> self = this;
    for (const auto& ref : _mapItems) {
        MapItem* item = ref.Get();
        if (!item) continue;
        auto it = std::find_if(records.begin(), records.end(),
                               [&](const auto& r) { return r && r->Id == item->Id(); });
        // An item with no record keeps its present look and gets no click handler.
        if (it == records.end()) continue;
        item->UpdateState(*it, money);
        // Wired once: the handler never changes, and rewiring after every purchase would
        // rebuild each item's handler list.
        if (item->Clicked.empty())
            item->Clicked = [self](const std::shared_ptr<MapItemData>& record) {
                if (MapManager* m = self.Get()) m->OnItemClicked(record);
            };
    }
}

void MapManager::Start() {
    if (MapCanvasManager* canvas = _canvasManager.Get()) canvas->SetMoneyText(CurrentMoney(), false);
    PresentGifts();
}

// Chooses between two openings. After a new claim the latest gift is shown and the camera flies to
// it; otherwise the idle gifts stand and the camera looks for the next item. The latest gift is
// the last entry of OwnedGiftItems, or 0 when there is none.
void MapManager::PresentGifts() {
    auto* progress = _userDataManager ? _userDataManager->Progress.get() : nullptr;
    const int32_t lastOwnedId =
        progress && !progress->OwnedGiftItems.empty() ? progress->OwnedGiftItems.back() : 0;
    // Everything is hidden first, so only the gifts picked below end up visible.
    for (const auto& ref : _giftItems)
        if (auto* gift = ref.Get()) gift->gameObject().SetActive(false);
    for (const auto& ref : _giftIdleItems)
        if (auto* gift = ref.Get()) gift->gameObject().SetActive(false);

    if (progress && progress->NewGiftClaimed) {
        MapGift::GiftItem* shown = nullptr;
        for (const auto& ref : _giftItems)
            if (auto* gift = ref.Get(); gift && gift->Id == lastOwnedId) shown = gift;
        if (shown) {
            shown->gameObject().SetActive(true);
            if (MapCameraController* cam = _mapCameraController.Get())
                cam->ZoomAndCenterForGift(shown->transform());
        } else {
            LogSystem::LogManager::LogWarning(this, "No gift object for gift " + std::to_string(lastOwnedId));
        }
        // Cleared and saved even when no gift object was found, so the presentation is not
        // repeated on the next opening.
        progress->NewGiftClaimed = false;
        _userDataManager->SaveUserData();
        // Strictly below the latest id here, because that gift is shown by its GiftItem. With a
        // latest id of 3, idle gifts 1 and 2 appear now, and 3 joins them on a later opening
        // through the <= below.
        for (const auto& ref : _giftIdleItems)
            if (auto* gift = ref.Get(); gift && gift->Id < lastOwnedId) gift->gameObject().SetActive(true);
        // Without the gift to fly to, the player still gets a view of what comes next.
        if (!shown) CenterCamera();
        return;
    }
    for (const auto& ref : _giftIdleItems)
        if (auto* gift = ref.Get(); gift && gift->Id <= lastOwnedId) gift->gameObject().SetActive(true);
    CenterCamera();
}

// Two passes in unlock order: first an item the player can buy now, then any open item for sale or
// for an advert. With prices 800 and 400 in that order, 500 money picks the second item, while 300
// falls through to the first.
std::shared_ptr<MapItemData> MapManager::CentringTarget() const {
    MapDataManager* data = _mapDataManager.Get();
    if (!data) return nullptr;
    // A copy, so sorting here leaves the data manager's own list alone.
    MapDataManager::ItemList records = data->ItemDatas();
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a->UnlockOrder < b->UnlockOrder; });
    const int64_t money = CurrentMoney();
    for (const auto& r : records)
        if (r->ForSale && !r->IsLocked && !r->Owned && r->Price <= money) return r;
    for (const auto& r : records)
        if ((r->ForSale || r->IsRewarded) && !r->IsLocked && !r->Owned) return r;
    return nullptr;
}

void MapManager::CenterCamera() {
    MapCameraController* cam = _mapCameraController.Get();
    if (!cam) return;
    std::shared_ptr<MapItemData> target = CentringTarget();
    // The bank is the fallback, both when nothing is waiting and when the target has no object in
    // the scene.
    engine::Transform* where = _bank.Get();
    if (target) {
        if (MapItem* item = FindItem(target->Id))
            where = &item->transform();
        else
            LogSystem::LogManager::LogWarning(
                this, "No map item '" + target->Id + "' to centre on; the bank instead");
    }
    if (where) cam->CenterCamOnItem(*where);
}

void MapManager::OnItemClicked(const std::shared_ptr<MapItemData>& data) {
    if (!data || !_userDataManager || !_userDataManager->Progress) return;
    if (data->IsRewarded) {
        ShowRewarded(data);
        return;
    }
    // Owned, locked or just claimed (a second tap on a tag that is going away): nothing to buy.
    if (!data->ForSale || data->Owned) return;
    // Having exactly the price is enough: 500 money buys an item for 500 and leaves 0.
    if (CurrentMoney() < data->Price) {
        ShowInfo(Game::UI::InfoText::Type::InsufficientFunds);
        return;
    }
    auto& progress = *_userDataManager->Progress;
    // The money is taken before ClaimItem, whose RefreshItems compares the remaining tags with the
    // new balance.
    progress.CurrentMoney = static_cast<int32_t>(CurrentMoney() - data->Price);
    _userDataManager->SaveUserData();
    if (MapCanvasManager* canvas = _canvasManager.Get()) canvas->SetMoneyText(progress.CurrentMoney, true);
    ClaimItem(data);
    DefaultNamespace::QuillonAnalyticManager::SendButtonEvent("map_unlock_with_currency_id:" + data->Id,
                                                              CompletedLevel());
}

// Shared end of both ways to get an item. A missing scene object costs only the effects and the
// camera move; the claim itself still goes through.
void MapManager::ClaimItem(const std::shared_ptr<MapItemData>& data) {
    if (MapItem* item = FindItem(data->Id)) {
        item->Unlock();
        if (MapCameraController* cam = _mapCameraController.Get()) cam->ZoomAndCenter(item->transform());
    } else {
        LogSystem::LogManager::LogWarning(this,
                                          "No map item '" + data->Id + "' to unlock; owned all the same");
    }
    // The order matters: UpdateItems works out ownership from the player's progress, so the claim
    // goes there first, and RefreshItems then shows the recomputed records.
    _userDataManager->MapItemClaimed(*data);
    if (MapDataManager* manager = _mapDataManager.Get()) manager->UpdateItems();
    RefreshItems();
}

void MapManager::ShowRewarded(const std::shared_ptr<MapItemData>& data) {
    Helpers::Ads::AdManager* ads = Ads();
    if (_rewardedPending) return;  // the advert on screen answers for this tap too
    if (!ads || !ads->IsRewardedReady()) {
        ShowInfo(Game::UI::InfoText::Type::NoRewarded);
        return;
    }
    // The flag, the item id and the handler are all in place before the advert is requested, so
    // even an answer given during that call finds them.
    _rewardedPending = true;
    _rewardedItemId = data->Id;
    ads->OnRewardedResult += _onRewarded;
    RewardedRequest request;
    request.Placement = kRewardedPlacement;
    request.RewardName = "map_item_" + data->Id;
    request.Level = CompletedLevel();
    ads->ShowRewardedAd(request);
}

void MapManager::OnRewardedResult(AdResult result, const RewardedRequest& request) {
    if (request.Placement != kRewardedPlacement) return;  // another screen's advert
    // The handler is joined per advert, so it is removed here and the next request adds it again.
    if (Helpers::Ads::AdManager* ads = Ads()) ads->OnRewardedResult -= _onRewarded;
    _rewardedPending = false;
    // Takes the id and empties the member in one step, leaving nothing behind for a later answer.
    const std::string id = std::exchange(_rewardedItemId, std::string());
    if (result == AdResult::Completed) {
        if (Helpers::Ads::AdManager* ads = Ads()) ads->ResetInterstitialCounter();
        std::shared_ptr<MapItemData> data;
        // The record is looked up again by id, since the list may have been recomputed while the
        // advert ran. An item owned by now is not claimed twice.
        if (MapDataManager* manager = _mapDataManager.Get())
            for (const auto& r : manager->ItemDatas())
                if (r->Id == id) data = r;
        if (data && !data->Owned) ClaimItem(data);
    }
    // Runs for any result, not only a completed advert.
    RestoreSounds();
}

void MapManager::RestoreSounds() {
    if (MapCanvasManager* canvas = _canvasManager.Get())
        if (auto* audio = canvas->audioManager()) audio->ActivateAllSounds();
}

void MapManager::OnWaitingForTouch() {
    if (!Game::Managers::AdPattern::IsWaitForUserUnTouch) return;
    // Each waiting event adds one frame's time, so the limit is reached after kIdleSeconds of
    // waiting without a touch.
    AdPatterCTimer += engine::Time::deltaTime();
    if (AdPatterCTimer >= kIdleSeconds) {
        // Far below zero: an advert that is not shown is not asked for again until a touch.
        AdPatterCTimer = -1000.0f;
        // The timer is pushed back before this call because an answer arriving inside it sets the
        // timer to 0, and that value has to stand.
        RequestInterstitial("waiting_ad");
    }
}

void MapManager::TouchDetected() {
    if (Game::Managers::AdPattern::IsWaitForUserUnTouch) AdPatterCTimer = 0.0f;
}

void MapManager::RequestInterstitial(const std::string& placement) {
    Helpers::Ads::AdManager* ads = Ads();
    // No interstitial before the first completed level, nor while interstitials are switched off.
    if (CompletedLevel() <= 0 || !ads || !ads->IsInterEnable) return;
    // Subscribed only when no request is open; a second request would otherwise add the handler
    // twice.
    if (!_interstitialPending) ads->OnInterstitialResult += _onInterstitial;
    _interstitialPending = true;
    _interstitialRequest.Placement = placement;
    _interstitialRequest.Level = CompletedLevel();
    ads->ShowInterstitialAd(_interstitialRequest);
}

void MapManager::OnInterstitialResult(AdResult, const InterstitialRequest&) {
    if (Helpers::Ads::AdManager* ads = Ads()) ads->OnInterstitialResult -= _onInterstitial;
    _interstitialPending = false;
    // The answer starts a fresh idle period, replacing the large negative value.
    if (Game::Managers::AdPattern::IsWaitForUserUnTouch) AdPatterCTimer = 0.0f;
    RestoreSounds();
}

}  // namespace Game::Map
