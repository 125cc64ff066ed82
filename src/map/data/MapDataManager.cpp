/*
 * Turns the configured item list and the player's progress into item records. Initialize sets
 * order and prices from the config, then UpdateItems derives each record's state: owned, locked,
 * rewarded or for sale. UpdateItems can be repeated after a claim, as it leaves prices and order
 * values alone.
 */
#include "map/data/MapDataManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/ConfigData.h"
#include "core/LogManager.h"
#include "userdata/UserDataManager.h"

namespace Game::Map {

namespace {
bool Owns(const Helpers::UserData::UserProgress& progress, const std::string& id) {
    return std::find(progress.OwnedMapItems.begin(), progress.OwnedMapItems.end(), id) !=
           progress.OwnedMapItems.end();
}
}  // namespace

// Computes step^formulaLog * formulaBase / 100, rounds it and multiplies by 100, so prices are
// whole hundreds. Step 2 with log 2 and base 150 gives 6, hence 600; step 1 with base 250 gives
// 2.5, which rounds to 2, hence 200.
int64_t MapDataManager::PriceFor(int priceStep, float formulaBase, float formulaLog) {
    // Double precision from the single-precision settings, so 2.2 enters as its float value.
    const double raw = std::pow(static_cast<double>(priceStep), static_cast<double>(formulaLog)) *
                       static_cast<double>(formulaBase) / 100.0;
    const double rounded = std::nearbyint(raw);  // the default rounding mode sends halves to even
    // A remote formula that overflows must not turn into a negative or undefined price.
    constexpr int64_t kMaxSteps = std::numeric_limits<int64_t>::max() / 100;
    // NaN needs its own test, because it fails both comparisons and would reach the integer cast.
    if (std::isnan(rounded) || rounded <= 0.0) return 0;
    if (rounded >= static_cast<double>(kMaxSteps)) return kMaxSteps * 100;
    return static_cast<int64_t>(rounded) * 100;
}

void MapDataManager::Initialize(const Game::Config::ConfigData& configData,
                                const Helpers::UserData::UserProgress& userProgress) {
    _mapConfig = configData.MapConfig;
    // Advances only for priced items, so an always-rewarded one between two others leaves no gap
    // in the price curve. Owned items still use a step, which keeps later prices unchanged after a
    // purchase.
    int priceStep = 1;
    for (size_t i = 0; i < _mapConfig.Items.size(); ++i) {
        const std::string& id = _mapConfig.Items[i];
        auto it = std::find_if(_itemDatas.begin(), _itemDatas.end(),
                               [&](const auto& d) { return d && d->Id == id; });
        if (it == _itemDatas.end()) {
            // The position is used up all the same, so later items keep their configured order.
            LogSystem::LogManager::LogWarning(this,
                                              "The configured map item '" + id + "' has no record; skipped");
            continue;
        }
        MapItemData& data = **it;
        data.Owned = Owns(userProgress, id);
        data.UnlockOrder = static_cast<int32_t>(i);
        if (!data.AlwaysRewarded)
            data.Price = PriceFor(priceStep++, _mapConfig.FormulaBase, _mapConfig.FormulaLog);
    }
    _initialized = true;
    UpdateItems(userProgress);
}

void MapDataManager::UpdateItems() {
    if (!_userDataManager || !_userDataManager->Progress) {
        LogSystem::LogManager::LogWarning(this, "No player record to compute the map items from; skipped");
        return;
    }
    UpdateItems(*_userDataManager->Progress);
}

void MapDataManager::UpdateItems(const Helpers::UserData::UserProgress& userProgress) {
    // Empty entries go first, since the sort and the loops below dereference every record.
    std::erase(_itemDatas, nullptr);
    // Stable, so records with the same order keep their authored order from run to run.
    std::stable_sort(_itemDatas.begin(), _itemDatas.end(),
                     [](const auto& a, const auto& b) { return a->UnlockOrder < b->UnlockOrder; });
    // Counts items for sale only. With a limit of 2 and unowned items sale, rewarded, sale, sale,
    // the first three open and the fourth is locked; a rewarded item past the limit is locked too.
    int shown = 0;
    for (auto& data : _itemDatas) {
        data->IsRewarded = data->IsLocked = data->ForSale = false;
        data->Owned = Owns(userProgress, data->Id);
        if (data->Owned) continue;
        if (shown >= _mapConfig.MaxItemsToShow)
            data->IsLocked = true;
        else if (data->AlwaysRewarded)
            data->IsRewarded = true;
        else {
            data->ForSale = true;
            ++shown;
        }
    }
    // Both flags are taken after the state pass, as they depend on its results.
    const int64_t money = userProgress.CurrentMoney;
    _hasNew = std::any_of(_itemDatas.begin(), _itemDatas.end(), [money](const auto& d) {
        return !d->Owned && d->ForSale && !d->IsLocked && d->Price <= money;
    });
    _hasFree = std::any_of(_itemDatas.begin(), _itemDatas.end(),
                           [](const auto& d) { return !d->Owned && d->IsRewarded && !d->IsLocked; });
}

}  // namespace Game::Map
