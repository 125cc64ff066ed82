#pragma once
#include "engine/core/Component.h"

namespace Game::Map {

/// Marks the direct child of a map item that holds its unlock effect.
class MapItemParticle : public engine::Component {};

}  // namespace Game::Map
