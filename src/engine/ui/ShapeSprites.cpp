/*
 * Draws white sprites whose alpha channel carries a smooth-edged shape. Both kinds come from Make,
 * which measures each pixel against a square with rounded corners; a circle uses half its size,
 * rounded down, as the radius. Finished sprites stay cached by clamped size, so equal requests
 * share one sprite.
 */
#include "engine/ui/ShapeSprites.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine::ui {
namespace {
// Coverage of a pixel by a disc, from the distance of its centre to the edge.
uint8_t Coverage(float distanceOutside) {
    // A pixel centred on the edge gets 0.5, stored as 127; half a pixel either way reaches 255 or
    // 0.
    return static_cast<uint8_t>(std::clamp(0.5f - distanceOutside, 0.0f, 1.0f) * 255.0f);
}

std::shared_ptr<Sprite> Make(int size, int radius, bool slice, const std::string& name) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 255);
    float r = static_cast<float>(radius);
    float lo = r, hi = static_cast<float>(size) - r;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float cx = x + 0.5f, cy = y + 0.5f;
            // Nearest point of the square inset by the radius. With size 10 and radius 4 it spans
            // 4 to 6, so the corner pixel lies about 0.95 outside and is clear.
            float qx = std::clamp(cx, lo, hi), qy = std::clamp(cy, lo, hi);
            float d = std::hypot(cx - qx, cy - qy) - r;
            px[(static_cast<size_t>(y) * size + x) * 4 + 3] = Coverage(d);
        }
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = Texture::FromPixels(size, size, std::move(px), name);
    sprite->texture->mipmaps = false;
    sprite->rect = {0.0f, 0.0f, static_cast<float>(size), static_cast<float>(size)};
    if (slice) sprite->border = glm::vec4(r);
    return sprite;
}
}  // namespace

std::shared_ptr<Sprite> ShapeSprites::RoundedRect(int radiusPx) {
    static std::map<int, std::shared_ptr<Sprite>> cache;
    radiusPx = std::clamp(radiusPx, 1, 256);
    auto& s = cache[radiusPx];
    // The two extra pixels leave a middle to stretch between the slices: radius 8 gives 18 pixels.
    if (!s) s = Make(radiusPx * 2 + 2, radiusPx, true, "RoundedRect" + std::to_string(radiusPx));
    return s;
}

std::shared_ptr<Sprite> ShapeSprites::Circle(int diameterPx) {
    static std::map<int, std::shared_ptr<Sprite>> cache;
    diameterPx = std::clamp(diameterPx, 2, 1024);
    auto& s = cache[diameterPx];
    if (!s) s = Make(diameterPx, diameterPx / 2, false, "Circle" + std::to_string(diameterPx));
    return s;
}

}  // namespace engine::ui
