#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace Game::Map::MapGift {

/// A gift at rest on the map once it is owned.
class GiftIdleItem : public engine::Component {
public:
    /// Matches a GiftItemData's Id.
    int32_t Id = 0;
};

}  // namespace Game::Map::MapGift
