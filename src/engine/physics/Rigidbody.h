#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTag.h"

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;

/// Per-axis freezes of a rigid body's motion, as a bit set.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return RigidbodyConstraints(~uint32_t(a) & uint32_t(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints bits) {
    return (uint32_t(set) & uint32_t(bits)) != 0;
}

/// How AddForce treats its vector.
enum class ForceMode {
    Force,           // newtons, over the next step (the default)
    Acceleration,    // metres per second squared, over the next step, mass ignored
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, mass ignored
};

/// Every dynamic body is swept for hits when one step carries it farther than its thickness (so
/// thin notes never tunnel); the continuous modes sweep from half that distance.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

/// A simulated body. Dynamic bodies are moved by the simulation and write their pose to the
/// transform after each step; kinematic bodies follow their transform (and push dynamic ones).
/// A transform moved by game code teleports a dynamic body there.
class Rigidbody : public Component {
public:
    Rigidbody();  // out of line: the Bullet members are incomplete here
    ~Rigidbody() override;

    float mass() const { return _mass; }
    /// Mass in kilograms; values below 1e-6 are raised to it.
    void SetMass(float mass);
    bool isKinematic() const { return _isKinematic; }
    /// Switching keeps the current pose; a body made dynamic starts at rest.
    void SetKinematic(bool kinematic);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    /// Linear drag: velocity loses drag × velocity per second.
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    RigidbodyConstraints constraints() const { return _constraints; }
    /// Freezes the chosen axes; clearing a freeze wakes the body so it moves at once.
    void SetConstraints(RigidbodyConstraints constraints);
    CollisionDetectionMode collisionDetectionMode() const { return _collisionMode; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    glm::vec3 velocity() const;
    /// Sets the velocity (frozen axes stay at zero) and wakes the body.
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    /// Radians per second about the world axes; wakes the body.
    void SetAngularVelocity(const glm::vec3& w);

    /// Pushes the body through its centre; wakes it. Ignored on kinematic bodies.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Turns the body about the world axes; wakes it. Ignored on kinematic bodies.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    /// Moves the body to this world position at the next step; kinematic bodies sweep there and
    /// push what is in the way, dynamic ones are placed there.
    void MovePosition(const glm::vec3& position);
    /// Turns the body to this world rotation at the next step (like MovePosition).
    void MoveRotation(const glm::quat& rotation);

    /// Puts the body to sleep until something touches it or WakeUp is called.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    void ApplyMassAndFlags();
    void ApplyFactors();
    void ApplyDamping();
    void ApplyCcd();

    float _mass = 1.0f;
    bool _isKinematic = false;
    bool _useGravity = true;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    CollisionDetectionMode _collisionMode = CollisionDetectionMode::Discrete;

    // Bookkeeping owned by PhysicsWorld.
    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btRigidBody> _body;
    std::unique_ptr<btCompoundShape> _compound;
    std::vector<Collider*> _attached;  // every collider moving with this body
    std::vector<Collider*> _solids;    // the solid ones, in shape-child order
    std::optional<glm::vec3> _pendingPosition;
    std::optional<glm::quat> _pendingRotation;
    PhysicsTag _tag;
    glm::vec3 _builtScale{1.0f};
    float _minHalfExtent = 0.0f;
    float _sweepDistance = 0.0f;   // steps longer than this are swept for hits; 0: never
    glm::vec3 _boundCenter{0.0f};  // bounding sphere of the shape, in the body's frame
    float _boundRadius = 0.0f;
    uint32_t _seenVersion = 0;
    int _seenLayer = 0;
    int _index = -1;
    bool _dirty = false;
    bool _inWorld = false;
    bool _hasChildColliders = false;  // colliders on other objects: their offsets need watching
};

}  // namespace engine
