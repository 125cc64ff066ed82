#include "engine/physics/Collider.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    // Normally OnDisable has already left the world; this covers a collider that never went live.
    if (_world) _world->RemoveCollider(this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddCollider(this);
}

void Collider::OnDisable() {
    if (_world) _world->RemoveCollider(this);
}

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    // The body's solid shape set changes either way; it must drop the old one first.
    if (_world && _owner) _world->Unlink(_owner);
    if (_world) _world->MarkDirty(this);
}

void Collider::SetCenter(const glm::vec3& center) {
    if (_center == center) return;
    _center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    _shapeStale = true;
    if (!_world) return;
    if (_owner && !_isTrigger) _world->Unlink(_owner);
    _world->MarkDirty(this);
}

}  // namespace engine
