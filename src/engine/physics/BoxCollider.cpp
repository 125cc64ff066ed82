#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include "engine/physics/BulletConvert.h"

namespace engine {
namespace {
glm::vec3 HalfExtents(const glm::vec3& size, const glm::vec3& scale) {
    return glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(1e-4f));
}
}  // namespace

void BoxCollider::SetSize(const glm::vec3& size) {
    if (_size == size) return;
    _size = size;
    ShapeChanged();
}

namespace {
void Fit(btBoxShape& shape, const glm::vec3& half) {
    // Bullet's default 4 cm margin is wider than a note is thick; keep it a fraction of the box.
    float minHalf = std::min({half.x, half.y, half.z});
    shape.setMargin(std::min(0.04f, 0.2f * minHalf));
}
}  // namespace

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& scale) const {
    glm::vec3 half = HalfExtents(_size, scale);
    auto shape = std::make_unique<btBoxShape>(bt::ToBt(half));
    Fit(*shape, half);
    return shape;
}

bool BoxCollider::RefitShape(btCollisionShape& shape, const glm::vec3& scale) const {
    if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    // Made again in its own storage: the same numbers as a new box, without the heap.
    auto& box = static_cast<btBoxShape&>(shape);
    glm::vec3 half = HalfExtents(_size, scale);
    box.~btBoxShape();
    Fit(*::new (static_cast<void*>(&box)) btBoxShape(bt::ToBt(half)), half);
    return true;
}

float BoxCollider::MinHalfExtent(const glm::vec3& scale) const {
    glm::vec3 half = HalfExtents(_size, scale);
    return std::min({half.x, half.y, half.z});
}

}  // namespace engine
