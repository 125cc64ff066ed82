#pragma once
#include "engine/core/Component.h"

namespace Game::Map {

/// Marks a direct child of a map item as one of its two looks.
class MapItemModel : public engine::Component {
public:
    /// True for the owned look, false for the not-owned one.
    bool IsActive = false;
};

}  // namespace Game::Map
