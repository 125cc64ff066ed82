#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTag.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// A collision volume. Without a rigid body above it, it is static (and follows its transform
/// when game code moves it); under a rigid body it moves with that body. A trigger reports
/// OnTriggerEnter/OnTriggerExit instead of pushing.
class Collider : public Component {
public:
    Collider();  // out of line: the Bullet members are incomplete here
    ~Collider() override;

    /// Triggers report overlaps and never push; may be switched at any time.
    bool isTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    /// Centre of the volume in the object's local space.
    const glm::vec3& center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    /// The rigid body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const { return _owner; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Builds the Bullet shape for this world-space scale (the transform's lossy scale).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const = 0;
    /// Smallest half-thickness of the built shape; how far it may move in one step unswept.
    virtual float MinHalfExtent(const glm::vec3& scale) const = 0;
    /// Refits a shape this collider built to a new scale where it lies, exactly as BuildShape would
    /// have built it; false when the shape has to be built anew.
    virtual bool RefitShape(btCollisionShape& shape, const glm::vec3& scale) const { return false; }
    /// Asks the world to rebuild the shape before the next step or query.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    bool _isTrigger = false;
    glm::vec3 _center{0.0f};

    // Bookkeeping owned by PhysicsWorld.
    PhysicsWorld* _world = nullptr;
    Rigidbody* _owner = nullptr;
    std::unique_ptr<btCollisionShape> _shape;
    std::unique_ptr<btCollisionObject> _object;  // own object: static colliders and triggers
    PhysicsTag _tag;
    glm::vec3 _builtScale{0.0f};
    float _minHalfExtent = 0.0f;
    uint32_t _seenVersion = 0;
    int _seenLayer = 0;
    int _index = -1;          // slot in the world's collider list
    int _childIndex = -1;     // slot in the owner's compound shape
    bool _dirty = false;      // queued for a rebuild
    bool _shapeStale = true;  // shape must be rebuilt before use
};

}  // namespace engine
