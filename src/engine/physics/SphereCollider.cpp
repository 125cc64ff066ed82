/*
 * Turns a radius and scale into a Bullet sphere, sharing one formula between the shape and its
 * half extent.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/physics/BulletConvert.h"

namespace engine {
namespace {
float ScaledRadius(float radius, const glm::vec3& scale) {
    glm::vec3 s = glm::abs(scale);
    // Radius 0.5 at scale (1, -3, 2) gives 1.5; the 1e-4 floor keeps a zero scale from giving a
    // zero-sized sphere.
    return std::max(std::abs(radius) * std::max({s.x, s.y, s.z}), 1e-4f);
}
}  // namespace

void SphereCollider::SetRadius(float radius) {
    if (_radius == radius) return;
    _radius = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const glm::vec3& scale) const {
    return std::make_unique<btSphereShape>(ScaledRadius(_radius, scale));
}

float SphereCollider::MinHalfExtent(const glm::vec3& scale) const {
    return ScaledRadius(_radius, scale);
}

}  // namespace engine
