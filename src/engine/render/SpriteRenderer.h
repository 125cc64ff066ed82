#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

/// A sprite drawn as a quad in its object's local xy plane (seen from both sides), sized by
/// the sprite's pixels-per-unit. Always drawn with the transparent pass, sorted by sortingOrder.
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer();

    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    glm::vec4 color{1.0f};
    bool flipX = false;
    bool flipY = false;

    /// Local-space corners (bottom-left, bottom-right, top-right, top-left); false without a sprite.
    bool LocalCorners(glm::vec3 out[4]) const;
    Bounds worldBounds() override;
    /// Shared default material: alpha-blended, unlit, double-sided.
    static const std::shared_ptr<Material>& DefaultMaterial();

private:
    Bounds LocalBounds() const;
    std::shared_ptr<Sprite> _sprite;
    uint32_t _spriteRevision = 1;
};

}  // namespace engine
