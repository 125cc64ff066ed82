/*
 * Stores a box's full edge lengths and supplies the base class with the matching Bullet box, newly
 * built or refitted in place, and its smallest half-thickness.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// An axis-aligned box in the object's local space.
class BoxCollider : public Collider {
public:
    const glm::vec3& size() const { return _size; }
    void SetSize(const glm::vec3& size);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
    bool RefitShape(btCollisionShape& shape, const glm::vec3& scale) const override;
    float MinHalfExtent(const glm::vec3& scale) const override;

private:
    glm::vec3 _size{1.0f};
};

}  // namespace engine
