#pragma once
#include <memory>

#include "engine/render/Texture.h"

namespace engine::ui {

/// Shapes drawn in code until real sprite sheets exist: white, anti-aliased, tinted by the image.
struct ShapeSprites {
    /// A rounded rectangle whose corners have this radius in pixels, nine-sliced at the radius.
    static std::shared_ptr<Sprite> RoundedRect(int radiusPx);
    /// A filled circle of this diameter in pixels.
    static std::shared_ptr<Sprite> Circle(int diameterPx);
};

}  // namespace engine::ui
