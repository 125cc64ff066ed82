#pragma once
#include <array>
#include <future>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"

class btBroadphaseInterface;
class btCollisionObject;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class Rigidbody;
/// Bullet's collision set-up, pools and solver, made ahead for a world to take over.
struct BulletParts;

/// The Bullet simulation, stepped by the runtime at the fixed rate. Create one after the
/// Runtime (it registers itself) and destroy it before; colliders and bodies made before it
/// exists join when it is created. Trigger callbacks run on the main thread after each step.
class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    /// Takes over parts made by BuildPartsAhead, waiting for them when they are not ready yet.
    explicit PhysicsWorld(std::future<std::shared_ptr<BulletParts>> parts);
    ~PhysicsWorld() override;
    /// Bullet's pools take milliseconds to set up: this starts that on a worker (builds without
    /// threads do it at once), so it can run while something else keeps the main thread busy.
    static std::future<std::shared_ptr<BulletParts>> BuildPartsAhead();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The live world, or null.
    static PhysicsWorld* Current();

    /// One simulation step of exactly dt seconds, then transforms and trigger callbacks.
    void FixedStep(float dt) override;

    glm::vec3 gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& g);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    bool LayersCollide(int layerA, int layerB) const;

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggers triggers);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                       QueryTriggers triggers);

    /// Brings Bullet up to date with the scene (new, changed or moved colliders and bodies).
    /// Steps and queries do this themselves.
    void SyncTransforms();

    /// Number of trigger overlaps currently reported as entered.
    size_t triggerPairCount() const { return _pairs.size(); }
    /// The raw Bullet world, for diagnostics and benchmarks.
    btDiscreteDynamicsWorld* bulletWorld() const { return _world.get(); }
    /// Benchmarks only: switches the sweep that stops fast bodies passing through thin parts
    /// (on by default; the game never turns it off), so a bare Bullet world can do the same work.
    void SetTunnelGuard(bool on) { _tunnelGuard = on; }

    // Used by colliders and bodies.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void MarkDirty(Collider* c);
    void MarkDirty(Rigidbody* b);
    /// Takes a body out of the Bullet world until the next sync (for flag and shape changes).
    void Unlink(Rigidbody* b);
    /// A body switched between kinematic and dynamic: changed where it stands, keeping its
    /// broadphase entry (re-adding one costs Bullet allocations), with its pairs decided again.
    void SwitchKinematic(Rigidbody* b);

private:
    void KeepRoomForMembers();
    struct TriggerPair {
        uint64_t key;  // both instance slots, low one first: a stable order between runs
        Collider* a;
        Collider* b;
        bool operator<(const TriggerPair& o) const { return key < o.key; }
        bool operator==(const TriggerPair& o) const { return key == o.key; }
    };

    void SyncPoses();
    void SyncStructure();
    void SyncParts(Rigidbody* b);
    void WakeAround(btCollisionObject* object);
    void RebuildCollider(Collider* c);
    void RebuildBody(Rigidbody* b);
    bool RefitScaled(Rigidbody* b, const glm::vec3& scale);
    void ResolveOwner(Collider* c, Rigidbody* excluded = nullptr);
    void DetachFromOwner(Collider* c);
    void RemoveOwnObject(Collider* c);
    void UpdateFollower(Collider* c);
    void RecordSweepStarts();
    void CollectSweepTargets();
    void SweepFastBodies();
    void WriteBack();
    void UpdateTriggers();
    void PurgePairs(Collider* c);
    void Deliver(Collider& self, Collider& other, bool enter);
    void RelinkAll();
    bool CastRay(const Ray& ray, float maxDistance, LayerMask mask, QueryTriggers triggers,
                 std::vector<RaycastHit>* all, RaycastHit* nearest);
    static TriggerPair MakePair(Collider* a, Collider* b);

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btOverlapFilterCallback> _filter;

    std::vector<Collider*> _colliders;
    std::vector<Rigidbody*> _bodies;
    std::vector<Collider*> _dirtyColliders;
    std::vector<Rigidbody*> _dirtyBodies;
    struct SweepStart {
        Rigidbody* body;
        glm::vec3 position;
        glm::quat rotation;
    };
    std::vector<SweepStart> _sweepStarts;
    // What fast bodies are swept against (solid static colliders, kinematic bodies); gathered
    // again after any change of membership, so a step only reads their broadphase boxes.
    std::vector<btCollisionObject*> _sweepTargets;
    bool _sweepTargetsStale = true;
    int _triggerObjects = 0;  // trigger colliders with an object in the world
    bool _tunnelGuard = true;
    std::vector<TriggerPair> _pairs;                                    // sorted
    std::vector<TriggerPair> _scratch;                                  // reused each step
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> _exitScratch;  // RemoveCollider's exits
    // Kept between steps so their capacity is, too.
    struct TriggerEvent {
        Ref<Collider> a, b;
        uint64_t key;
        bool enter;
    };
    std::vector<TriggerEvent> _events;
    std::vector<Collider*> _syncColliders;
    std::vector<Rigidbody*> _syncBodies;
    // Receiver lists for trigger callbacks, one per nesting level (a callback may cause another).
    std::vector<std::vector<Ref<Component>>> _receiverPool;
    std::array<uint32_t, 32> _layerMatrix;
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
};

}  // namespace engine
