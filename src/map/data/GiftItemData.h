#pragma once
#include <cstdint>

namespace Game::Map::MapGift {

/// One gift of the fixed gift list; gifts are granted in list order.
struct GiftItemData {
    /// Stored in the player's OwnedGiftItems.
    int32_t Id = 0;
    /// Matched against a gift model's Id.
    int32_t UnlockOrder = 0;
    /// Granted only after a rewarded advert.
    bool IsRewarded = false;
    bool Owned = false;
};

}  // namespace Game::Map::MapGift
