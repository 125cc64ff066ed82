#pragma once
#include <cstdint>
#include <string>

namespace Game::Map {

/// One unlockable map object. Id, Price, UnlockOrder and AlwaysRewarded are authored; the rest
/// is state that MapDataManager recomputes in memory and never saves.
struct MapItemData {
    std::string Id;
    int64_t Price = 0;
    int32_t UnlockOrder = 0;
    bool IsRewarded = false;
    bool IsLocked = false;
    /// Never sold for money, only offered for a rewarded advert.
    bool AlwaysRewarded = false;
    bool Owned = false;
    bool ForSale = false;
};

}  // namespace Game::Map
