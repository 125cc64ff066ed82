#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
public:
    float radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;
    float MinHalfExtent(const glm::vec3& scale) const override;

private:
    float _radius = 0.5f;
};

}  // namespace engine
