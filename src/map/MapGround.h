#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Game::Map {

/// The ground that carries the whole map; panning moves it under the camera. The corner markers
/// are its children, so they move with it.
class MapGround : public engine::Component {
public:
    engine::Ref<engine::Transform> TopLeft;
    engine::Ref<engine::Transform> BottomLeft;
    engine::Ref<engine::Transform> TopRight;
    engine::Ref<engine::Transform> BottomRight;
};

}  // namespace Game::Map
