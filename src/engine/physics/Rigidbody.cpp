#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
constexpr bool Frozen(RigidbodyConstraints set, RigidbodyConstraints axis) {
    return HasAny(set, axis);
}

btVector3 LinearFactor(RigidbodyConstraints c) {
    return btVector3(Frozen(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                     Frozen(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                     Frozen(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1);
}

btVector3 AngularFactor(RigidbodyConstraints c) {
    return btVector3(Frozen(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                     Frozen(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                     Frozen(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
}

// Drag is "lose drag × v per second"; Bullet's damping is "keep (1 − d)^dt". Match them at the
// fixed step so a body slows the same however the numbers are read.
float DampingFor(float drag) {
    if (!(drag > 0.0f)) return 0.0f;
    float dt = Runtime::TryGet() ? Time::fixedDeltaTime() : 0.02f;
    if (!(dt > 0.0f)) dt = 0.02f;
    double keep = std::pow(1.0 / (1.0 + double(drag) * dt), 1.0 / dt);
    return float(std::clamp(1.0 - keep, 0.0, 1.0));
}
}  // namespace

Rigidbody::Rigidbody() {
    // Sized when the body is made (a pool filling, a level loading), not the first time it is
    // switched on mid-play: most bodies carry one or two colliders.
    _attached.reserve(2);
    _solids.reserve(2);
}

Rigidbody::~Rigidbody() {
    if (_world) _world->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (_world) _world->RemoveBody(this);
}

void Rigidbody::SetMass(float mass) {
    _mass = std::isfinite(mass) ? std::max(mass, 1e-6f) : 1.0f;
    if (_body && !_isKinematic) ApplyMassAndFlags();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    if (!_body) return;
    _body->setLinearVelocity(btVector3(0, 0, 0));
    _body->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet decides once, when a pair is made, whether the body takes part in it: the world
    // decides this body's pairs again.
    if (_world) _world->SwitchKinematic(this);
}

void Rigidbody::SetUseGravity(bool use) {
    if (_useGravity == use) return;
    _useGravity = use;
    if (_body) ApplyMassAndFlags();
}

void Rigidbody::SetDrag(float drag) {
    _drag = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
    if (_body) ApplyDamping();
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
    if (_body) ApplyDamping();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints & RigidbodyConstraints::FreezeAll;
    if (_body) ApplyFactors();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    _collisionMode = mode;
    if (_body) ApplyCcd();
}

glm::vec3 Rigidbody::velocity() const {
    return _body ? bt::ToGlm(_body->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!_body || _isKinematic) return;
    _body->setLinearVelocity(bt::ToBt(v) * LinearFactor(_constraints));
    _body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return _body ? bt::ToGlm(_body->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (!_body || _isKinematic) return;
    _body->setAngularVelocity(bt::ToBt(w) * AngularFactor(_constraints));
    _body->activate(true);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!_body || _isKinematic) return;
    btVector3 f = bt::ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            _body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            _body->applyCentralForce(f * _mass);
            break;
        case ForceMode::Impulse:
            _body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            _body->applyCentralImpulse(f * _mass);
            break;
    }
    _body->activate(true);  // a sleeping body ignores forces otherwise
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!_body || _isKinematic) return;
    btVector3 t = bt::ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            _body->applyTorque(t);
            break;
        case ForceMode::Impulse:
            _body->applyTorqueImpulse(t);
            break;
        // Mass-independent modes: scale by the principal inertia so every body turns alike.
        case ForceMode::Acceleration:
            _body->applyTorque(t * _body->getLocalInertia());
            break;
        case ForceMode::VelocityChange:
            _body->applyTorqueImpulse(t * _body->getLocalInertia());
            break;
    }
    _body->activate(true);
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    _pendingPosition = position;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    _pendingRotation = glm::normalize(rotation);
}

void Rigidbody::Sleep() {
    if (!_body || _isKinematic) return;
    _body->setLinearVelocity(btVector3(0, 0, 0));
    _body->setAngularVelocity(btVector3(0, 0, 0));
    _body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (_body) _body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return _body && _body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::ApplyMassAndFlags() {
    int flags = _body->getCollisionFlags();
    if (_isKinematic) {
        _body->setMassProps(0, btVector3(0, 0, 0));
        // setMassProps(0) marks the body static, and a static body never reports its motion:
        // kinematic bodies need the kinematic flag alone and must never fall asleep.
        _body->setCollisionFlags((_body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
        _body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        const btCollisionShape* shape = _body->getCollisionShape();
        if (shape && shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
            shape->calculateLocalInertia(_mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * _mass);
        _body->setCollisionFlags(
            flags & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        _body->setMassProps(_mass, inertia);
        _body->forceActivationState(ACTIVE_TAG);
        _body->setDeactivationTime(0);
    }
    _body->updateInertiaTensor();
    int bodyFlags = _body->getFlags();
    if (_useGravity) {
        _body->setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
        _body->setGravity(bt::ToBt(_world ? _world->gravity() : glm::vec3(0, -9.81f, 0)));
    } else {
        _body->setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
        _body->setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::ApplyFactors() {
    btVector3 linear = LinearFactor(_constraints);
    btVector3 angular = AngularFactor(_constraints);
    _body->setLinearFactor(linear);
    _body->setAngularFactor(angular);
    // Bullet integrates the velocity as it is; a frozen axis must not keep drifting.
    _body->setLinearVelocity(_body->getLinearVelocity() * linear);
    _body->setAngularVelocity(_body->getAngularVelocity() * angular);
    // A body held by a freeze may have fallen asleep; wake it so a cleared freeze acts at once.
    if (!_isKinematic) _body->activate(true);
}

void Rigidbody::ApplyDamping() {
    _body->setDamping(DampingFor(_drag), DampingFor(_angularDrag));
}

void Rigidbody::ApplyCcd() {
    // Bullet's own sweep is a sphere about the centre: a note falling edge first still passes a
    // thin floor. The world sweeps the real shape instead (see PhysicsWorld::SweepFastBodies).
    _body->setCcdMotionThreshold(0);
    _body->setCcdSweptSphereRadius(0);
    float half = _minHalfExtent;
    if (!(half > 0.0f) || _isKinematic) {
        _sweepDistance = 0.0f;
        return;
    }
    // A body can only pass through something when one step carries it farther than its own
    // thickness, so even "discrete" bodies are swept then; continuous ones from half that.
    bool continuous = _collisionMode != CollisionDetectionMode::Discrete;
    _sweepDistance = continuous ? half : 2.0f * half;
}

}  // namespace engine
