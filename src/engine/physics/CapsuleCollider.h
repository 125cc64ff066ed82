#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule along a local axis; `height` is the whole length, caps included.
class CapsuleCollider : public Collider {
public:
    enum Direction { X = 0, Y = 1, Z = 2 };

    float radius() const { return _radius; }
    void SetRadius(float radius);
    float height() const { return _height; }
    void SetHeight(float height);
    int direction() const { return _direction; }
    /// 0 = X, 1 = Y, 2 = Z; other values are ignored.
    void SetDirection(int direction);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
    float MinHalfExtent(const glm::vec3& scale) const override;

private:
    // Radius and cylinder half-length after scaling.
    void Scaled(const glm::vec3& scale, float& radius, float& halfCylinder) const;

    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = Y;
};

}  // namespace engine
