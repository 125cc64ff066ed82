#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "config/MapConfig.h"
#include "engine/core/Component.h"
#include "map/data/MapItemData.h"

namespace Game::Config {
struct ConfigData;
}
namespace Game::User {
class UserDataManager;
}
namespace Helpers::UserData {
struct UserProgress;
}

namespace Game::Map {

/// Decides for every map item whether it is owned, for sale, offered for an advert or locked,
/// and keeps the two flags the game's map button shows. Lives for the whole run.
class MapDataManager : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Map.MapDataManager";
    using ItemList = std::vector<std::shared_ptr<MapItemData>>;

    /// The authored records; they are shared, so every holder sees each recomputation.
    void SetItemDatas(ItemList itemDatas) { _itemDatas = std::move(itemDatas); }
    void OnInject(Game::User::UserDataManager* userDataManager) { _userDataManager = userDataManager; }

    /// Takes the configuration's order and prices, then computes the states. Once, at start-up.
    void Initialize(const Game::Config::ConfigData& configData,
                    const Helpers::UserData::UserProgress& userProgress);
    /// Recomputes the states and flags from the injected player record.
    void UpdateItems();
    /// The same from a given record.
    void UpdateItems(const Helpers::UserData::UserProgress& userProgress);

    /// A new list of the same records in their current order; reorder the copy freely.
    const ItemList& ItemDatas() const { return _itemDatas; }
    /// Some item is for sale and affordable with the current money.
    bool HasNew() const { return _hasNew; }
    /// Some item is offered for a rewarded advert.
    bool HasFree() const { return _hasFree; }
    bool IsInitialized() const { return _initialized; }
    const MapConfig& mapConfig() const { return _mapConfig; }

    /// 100 × the price formula for the b-th priced item, rounded half to even.
    static int64_t PriceFor(int priceStep, float formulaBase, float formulaLog);

private:
    ItemList _itemDatas;
    Game::User::UserDataManager* _userDataManager = nullptr;
    MapConfig _mapConfig;
    bool _hasNew = false;
    bool _hasFree = false;
    bool _initialized = false;
};

}  // namespace Game::Map
