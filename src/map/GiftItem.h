#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace Game::Map::MapGift {

/// A gift in its claim presentation on the map.
class GiftItem : public engine::Component {
public:
    /// Matches a GiftItemData's Id.
    int32_t Id = 0;
};

}  // namespace Game::Map::MapGift
