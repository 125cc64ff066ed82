/*
 * Turns a radius, a whole length and an axis into a Bullet capsule. Each setter that changes a
 * value marks the shape stale through ShapeChanged, and Scaled gives BuildShape and MinHalfExtent
 * the same scaled sizes.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/physics/BulletConvert.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
    if (_radius == radius) return;
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (_height == height) return;
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    if (direction < X || direction > Z || direction == _direction) return;
    _direction = direction;
    ShapeChanged();
}

// Radius 0.5 and height 2 along Y at scale (1, 3, 2) give radius 0.5 * 2 = 1, from the larger side
// scale, and half cylinder 2 * 3 * 0.5 - 1 = 2.
void CapsuleCollider::Scaled(const glm::vec3& scale, float& radius, float& halfCylinder) const {
    glm::vec3 s = glm::abs(scale);
    float axisScale = s[_direction];
    float sideScale = std::max(s[(_direction + 1) % 3], s[(_direction + 2) % 3]);
    radius = std::max(std::abs(_radius) * sideScale, 1e-4f);
    // A capsule shorter than its two caps is a sphere.
    halfCylinder = std::max(0.0f, std::abs(_height) * axisScale * 0.5f - radius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::vec3& scale) const {
    float radius, halfCylinder;
    Scaled(scale, radius, halfCylinder);
    switch (_direction) {
        case X:
            // Bullet wants the cylinder's length without the caps, hence twice the half-length.
            return std::make_unique<btCapsuleShapeX>(radius, 2.0f * halfCylinder);
        case Z:
            return std::make_unique<btCapsuleShapeZ>(radius, 2.0f * halfCylinder);
        default:
            return std::make_unique<btCapsuleShape>(radius, 2.0f * halfCylinder);
    }
}

float CapsuleCollider::MinHalfExtent(const glm::vec3& scale) const {
    float radius, halfCylinder;
    Scaled(scale, radius, halfCylinder);
    return radius;
}

}  // namespace engine
