/*
 * Turns a sprite's pixel size and pivot into a local quad, and hands that quad's box to pose() for
 * a cached world box.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/Material.h"

namespace engine {

SpriteRenderer::SpriteRenderer() {
    _kind = Kind::Sprite;
    SetSharedMaterial(DefaultMaterial());
}

const std::shared_ptr<Material>& SpriteRenderer::DefaultMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>("Sprite");
        mat->blend = BlendMode::Transparent;
        mat->unlit = true;
        mat->doubleSided = true;
        return mat;
    }();
    return m;
}

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> sprite) {
    _sprite = std::move(sprite);
    // Without this, pose() would keep the old sprite's bounds for as long as the transform stood
    // still.
    ++_spriteRevision;
}

bool SpriteRenderer::LocalCorners(glm::vec3 out[4]) const {
    if (!_sprite || _sprite->pixelsPerUnit <= 0.0f) return false;
    // A 200x100 pixel sprite at 100 pixels per unit with pivot (0.5, 0.5) is 2x1 units, from (-1,
    // -0.5) to (1, 0.5).
    glm::vec2 size = _sprite->size() / _sprite->pixelsPerUnit;
    glm::vec2 lo = -_sprite->pivot * size, hi = lo + size;
    out[0] = {lo.x, lo.y, 0.0f};
    out[1] = {hi.x, lo.y, 0.0f};
    out[2] = {hi.x, hi.y, 0.0f};
    out[3] = {lo.x, hi.y, 0.0f};
    return true;
}

Bounds SpriteRenderer::LocalBounds() const {
    glm::vec3 c[4];
    if (!LocalCorners(c)) return {};
    return Bounds::FromMinMax(c[0], c[2]);
}

Bounds SpriteRenderer::worldBounds() {
    return pose(LocalBounds(), _spriteRevision).bounds;
}

}  // namespace engine
