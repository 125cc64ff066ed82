#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;

// What the physics world knows about one Bullet collision object; hung on its user pointer so
// the pair filter and the trigger scan never have to look at components.
struct PhysicsTag {
    Collider* collider = nullptr;                   // set for a collider's own object (static, trigger)
    Rigidbody* body = nullptr;                      // set for a rigid body's object (its solid colliders)
    Rigidbody* owner = nullptr;                     // body this object moves with, if any
    const std::vector<Collider*>* parts = nullptr;  // a body's solid colliders, by shape child
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;   // a non-kinematic rigid body
    bool hasShape = false;  // false for a body without solid colliders: it touches nothing
};

}  // namespace engine
