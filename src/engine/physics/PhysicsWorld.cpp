#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Threads.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PairCache.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Bullet allocates as pairs meet and bodies join (contact algorithms, manifolds, broadphase
// nodes) and frees as they part, every frame something moves. Its blocks are kept here by size
// and handed out again, so a warm game reaches its working set and stops asking the system.
class BulletBlocks {
public:
    static void* Alloc(size_t size) {
        const size_t need = size + kHeader;
        int cls = 0;
        while (cls < kClasses && (kSmallest << cls) < need) ++cls;
        if (cls == kClasses) return Wrap(std::malloc(need), kLarge);
        std::lock_guard lock(Mutex());
        Free*& head = Heads()[cls];
        if (Free* f = head) {
            head = f->next;
            return Wrap(f, static_cast<uint32_t>(cls));
        }
        // A block never handed out before: cut from the reserve while it lasts, so a heap that
        // reaches a new size mid-play (contact sets of a new pair, an island's longer list) does
        // not go to the system for it. Like every other block it then lives on a free list.
        const size_t bytes = kSmallest << cls;
        if (Reserve().used + bytes <= kReserveBytes && Reserve().base) {
            void* block = Reserve().base + Reserve().used;
            Reserve().used += bytes;
            return Wrap(block, static_cast<uint32_t>(cls));
        }
        return Wrap(std::malloc(bytes), static_cast<uint32_t>(cls));
    }
    static void Release(void* p) {
        if (!p) return;
        auto* h = reinterpret_cast<Header*>(static_cast<char*>(p) - kHeader);
        if (h->magic != kMagic || h->cls == kLarge) {
            std::free(h->magic == kMagic ? static_cast<void*>(h) : p);
            return;
        }
        const uint32_t cls = h->cls;
        h->magic = 0;
        std::lock_guard lock(Mutex());
        Free* f = reinterpret_cast<Free*>(h);
        f->next = Heads()[cls];
        Heads()[cls] = f;
    }

private:
    struct Header {
        uint32_t magic;
        uint32_t cls;
        uint64_t pad;
    };
    struct Free {
        Free* next;
    };
    static constexpr size_t kHeader = sizeof(Header);  // keeps blocks 16-byte aligned
    static constexpr size_t kSmallest = 32;
    static constexpr int kClasses = 12;  // up to 64 KB; larger blocks go straight to the system
    static constexpr uint32_t kLarge = 0xffffffffu;
    static constexpr uint32_t kMagic = 0x42554c4bu;
    static void* Wrap(void* raw, uint32_t cls) {
        if (!raw) return nullptr;
        auto* h = static_cast<Header*>(raw);
        h->magic = kMagic;
        h->cls = cls;
        return static_cast<char*>(raw) + kHeader;
    }
    // Room for a whole game's blocks (a 40-level run cuts about a megabyte): one request before
    // main, its pages untouched until a block is cut from them.
    static constexpr size_t kReserveBytes = size_t(4) << 20;
    struct ReserveArea {
        char* base = static_cast<char*>(std::malloc(kReserveBytes));
        size_t used = 0;
    };
    static ReserveArea& Reserve() {
        static ReserveArea area;
        return area;
    }
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    static Free** Heads() {
        static Free* heads[kClasses] = {};
        return heads;
    }
};

// Installed before main, ahead of any Bullet object, so every block is freed by the allocator
// that made it.
const bool kBulletBlocksInstalled = [] {
    btAlignedAllocSetCustom(&BulletBlocks::Alloc, &BulletBlocks::Release);
    return true;
}();
PhysicsWorld* g_world = nullptr;

btEmptyShape& EmptyShape() {
    static btEmptyShape shape;
    return shape;
}

const PhysicsTag* TagOf(const btCollisionObject* o) {
    return o ? static_cast<const PhysicsTag*>(o->getUserPointer()) : nullptr;
}

// The collider behind one side of a contact or ray hit; `child` is the compound child index.
Collider* ColliderOf(const PhysicsTag* tag, int child) {
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (!tag->parts) return nullptr;
    const auto& solids = *tag->parts;
    if (solids.size() == 1) return solids[0];
    return child >= 0 && child < int(solids.size()) ? solids[child] : nullptr;
}

// True when every contact on this side names the same collider.
bool SingleCollider(const PhysicsTag* tag) {
    return tag->collider || (tag->parts && tag->parts->size() <= 1);
}

bool SameScale(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(
        glm::lessThanEqual(glm::abs(a - b), glm::vec3(1e-6f) * glm::max(glm::abs(a), glm::vec3(1.0f))));
}

// Pose of a collider's volume: its transform, moved by the scaled centre.
btTransform VolumePose(const Collider& c) {
    const Transform& t = c.transform();
    glm::quat r = t.rotation();
    return bt::Pose(t.position() + r * (c.center() * t.lossyScale()), r);
}

// Pose of a body part's volume in the body's frame (shapes are built at world scale).
btTransform PartOffset(const Collider& c, const glm::vec3& bodyPos, const glm::quat& invBodyRot) {
    const Transform& t = c.transform();
    glm::quat r = invBodyRot * t.rotation();
    glm::vec3 p = invBodyRot * (t.position() - bodyPos) + r * (c.center() * t.lossyScale());
    return bt::Pose(p, r);
}

bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

// Pairs are decided here rather than by Bullet's groups, so the layer matrix, triggers and
// "parts of one body never touch" all live in one place.
struct PairFilter : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysicsTag* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const PhysicsTag* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) {
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
        }
        if (!a->hasShape || !b->hasShape) return false;
        if (a->owner && a->owner == b->owner) return false;
        if (!world->LayersCollide(a->layer, b->layer)) return false;
        // A trigger needs a body on one side, like a contact needs a dynamic body on one side.
        if (a->trigger || b->trigger) return a->owner || b->owner;
        return a->dynamic || b->dynamic;
    }
};

struct RayCallback : btCollisionWorld::RayResultCallback {
    LayerMask mask;
    bool hitTriggers = true;
    bool collectAll = false;
    btVector3 from, to;
    float length = 0.0f;
    RaycastHit best;
    std::vector<RaycastHit>* all = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsTag* tag = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!tag || !tag->hasShape) return false;
        if (tag->trigger && !hitTriggers) return false;
        // Body parts are checked one by one in addSingleResult: they may sit on other layers.
        return !tag->collider || mask.Contains(tag->collider->gameObject().layer());
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const PhysicsTag* tag = TagOf(r.m_collisionObject);
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderOf(tag, child);
        if (!c || !mask.Contains(c->gameObject().layer())) return m_closestHitFraction;
        RaycastHit hit;
        hit.collider = c;
        hit.point = bt::ToGlm(from.lerp(to, r.m_hitFraction));
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal = n.fuzzyZero() ? glm::vec3(0.0f) : bt::ToGlm(n.normalized());
        hit.distance = float(r.m_hitFraction) * length;
        if (collectAll) {
            all->push_back(hit);
            return m_closestHitFraction;  // keep looking
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = hit;
        return r.m_hitFraction;
    }
};

// Ray casts need a finite segment; beyond this nothing in a game scene is ever hit.
constexpr float kLongestRay = 1e5f;
constexpr int kPairPoolSize = 8192;
}  // namespace

namespace {
// Bullet's solver sizes its body list to exactly the bodies of each new largest island, so a
// growing heap reallocates it step after step; its lists start with room for a full heap here.
// Untouched room costs address space only.
class ReservedSolver final : public btSequentialImpulseConstraintSolver {
public:
    ReservedSolver() {
        constexpr int kBodies = 1024, kContacts = 4096;
        m_tmpSolverBodyPool.reserve(kBodies);
        m_kinematicBodyUniqueIdToSolverBodyTable.reserve(kContacts);
        m_tmpSolverContactConstraintPool.reserve(kContacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(kContacts);
        m_orderTmpConstraintPool.reserve(kContacts);
        m_orderFrictionConstraintPool.reserve(kContacts);
    }
};
}  // namespace

// Everything of Bullet's that costs time to make and needs no world: the pools are megabytes
// that are written through once.
struct BulletParts {
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
};

namespace {
std::shared_ptr<BulletParts> BuildParts() {
    auto parts = std::make_shared<BulletParts>();
    // Room for the pairs of a heap of two hundred flat notes (near five thousand at its densest)
    // in Bullet's own pools: past their size each new pair's algorithm and contact set come from
    // the heap, every step the heap shifts.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kPairPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kPairPoolSize;
    parts->config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    parts->dispatcher = std::make_unique<btCollisionDispatcher>(parts->config.get());
    parts->broadphase = std::make_unique<QuickRemovalBroadphase>();
    parts->solver = std::make_unique<ReservedSolver>();
    return parts;
}

std::future<std::shared_ptr<BulletParts>> Ready(std::shared_ptr<BulletParts> parts) {
    std::promise<std::shared_ptr<BulletParts>> done;
    done.set_value(std::move(parts));
    return done.get_future();
}
}  // namespace

std::future<std::shared_ptr<BulletParts>> PhysicsWorld::BuildPartsAhead() {
    return RunAhead(&BuildParts);
}

PhysicsWorld::PhysicsWorld() : PhysicsWorld(Ready(BuildParts())) {}

PhysicsWorld::PhysicsWorld(std::future<std::shared_ptr<BulletParts>> ahead) {
    assert(!g_world && "Only one PhysicsWorld may exist at a time; destroy the previous one first");
    g_world = this;
    _layerMatrix.fill(0xFFFFFFFFu);
    // Trigger overlaps grow with a round's bundles piling in a box; room for them up front keeps
    // a round's steps off the heap.
    constexpr size_t kTriggerPairs = 512;
    _pairs.reserve(kTriggerPairs);
    _scratch.reserve(kTriggerPairs);
    _events.reserve(kTriggerPairs);
    std::shared_ptr<BulletParts> parts = ahead.valid() ? ahead.get() : nullptr;
    if (!parts) parts = BuildParts();
    _config = std::move(parts->config);
    _dispatcher = std::move(parts->dispatcher);
    _broadphase = std::move(parts->broadphase);
    _solver = std::move(parts->solver);
    auto filter = std::make_unique<PairFilter>();
    filter->world = this;
    _filter = std::move(filter);
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_filter.get());
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _config.get());
    _world->setGravity(bt::ToBt(_gravity));

    if (Runtime* rt = Runtime::TryGet()) {
        rt->AddSystem(this);
        // Join what already exists: bodies first, so colliders find their owners.
        for (Scene* scene : rt->scenes().loadedScenes())
            for (auto& go : scene->objects())
                for (Rigidbody* b : go->GetComponents<Rigidbody>())
                    if (b->isActiveAndEnabled()) AddBody(b);
        for (Scene* scene : rt->scenes().loadedScenes())
            for (auto& go : scene->objects())
                for (Collider* c : go->GetComponents<Collider>())
                    if (c->isActiveAndEnabled()) AddCollider(c);
    } else {
        Log::Warning("PhysicsWorld made without a Runtime: it will not be stepped");
    }
}

PhysicsWorld::~PhysicsWorld() {
    // Leave every component as if it had never joined; no callbacks, the game is shutting down.
    for (Collider* c : _colliders) {
        RemoveOwnObject(c);
        c->_world = nullptr;
        c->_owner = nullptr;
        c->_index = -1;
        c->_dirty = false;
        c->_shape.reset();
        c->_shapeStale = true;
    }
    for (Rigidbody* b : _bodies) {
        if (b->_inWorld) _world->removeRigidBody(b->_body.get());
        b->_body.reset();
        b->_compound.reset();
        b->_attached.clear();
        b->_solids.clear();
        b->_world = nullptr;
        b->_index = -1;
        b->_dirty = false;
        b->_inWorld = false;
    }
    _colliders.clear();
    _bodies.clear();
    _pairs.clear();
    _world.reset();
    _solver.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _config.reset();
    if (Runtime* rt = Runtime::TryGet()) rt->RemoveSystem(this);
    g_world = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    return g_world;
}

// ---- settings -------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    _gravity = g;
    _world->setGravity(bt::ToBt(g));
    for (Rigidbody* b : _bodies)
        if (b->_body && !b->_isKinematic) {
            b->ApplyMassAndFlags();
            b->_body->activate(true);
        }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Warning("Physics::IgnoreLayerCollision: layers are 0..31");
        return;
    }
    uint32_t before = _layerMatrix[a];
    if (ignore) {
        _layerMatrix[a] &= ~(1u << b);
        _layerMatrix[b] &= ~(1u << a);
    } else {
        _layerMatrix[a] |= 1u << b;
        _layerMatrix[b] |= 1u << a;
    }
    if (_layerMatrix[a] != before) RelinkAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return !LayersCollide(a, b);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (_layerMatrix[a] >> b) & 1u;
}

void PhysicsWorld::RelinkAll() {
    // Existing pairs were accepted under the old matrix; re-adding everything re-decides them.
    for (Rigidbody* b : _bodies) Unlink(b);
    for (Collider* c : _colliders) MarkDirty(c);
}

// ---- membership -----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->_world) return;
    c->_world = this;
    c->_index = int(_colliders.size());
    _colliders.push_back(c);
    KeepRoomForMembers();
    MarkDirty(c);  // its kept shape is reused unless its size or scale changed meanwhile
}

void PhysicsWorld::KeepRoomForMembers() {
    // Each step's lists hold at most every member once. Grown with the member lists (which
    // double, so rarely), when things join, rather than mid-step the first time a round fills
    // them: a pooled bundle joining is cheap, a step that finds its lists short allocates.
    auto keep = [](auto& list, size_t room) {
        if (list.capacity() < room) list.reserve(room);
    };
    keep(_dirtyColliders, _colliders.capacity());
    keep(_syncColliders, _colliders.capacity());
    keep(_dirtyBodies, _bodies.capacity());
    keep(_syncBodies, _bodies.capacity());
    keep(_sweepStarts, _bodies.capacity());
    keep(_sweepTargets, _colliders.capacity() + _bodies.capacity());
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->_world != this) return;
    // Take its overlaps out first, report them last, when the world is consistent again. The
    // list is kept between calls; an exit handler removing another collider gets a fresh one.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exits = std::move(_exitScratch);
    exits.clear();
    for (const TriggerPair& p : _pairs)
        if (p.a == c || p.b == c) exits.emplace_back(p.a, p.b);
    std::erase_if(_pairs, [c](const TriggerPair& p) { return p.a == c || p.b == c; });

    DetachFromOwner(c);
    RemoveOwnObject(c);
    Collider* last = _colliders.back();
    _colliders[c->_index] = last;
    last->_index = c->_index;
    _colliders.pop_back();
    std::erase(_dirtyColliders, c);
    c->_world = nullptr;
    c->_index = -1;
    c->_dirty = false;
    // The shape is kept (nothing in the world points at it now): a pooled note switched off and
    // on again is back without building it anew.

    for (auto& [a, b] : exits) {
        if (a && b) Deliver(*a, *b, false);
        if (a && b) Deliver(*b, *a, false);
    }
    exits.clear();
    _exitScratch = std::move(exits);
}

namespace {
// Depth first, an object's own components before its children's, the order
// GetComponentsInChildren lists them in, without building the list.
template <typename F>
void ForEachColliderBelow(GameObject& go, F&& f) {
    for (const auto& c : go.components())
        if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && !collider->isDestroying())
            f(collider);
    for (Transform* child : go.transform().children()) ForEachColliderBelow(child->gameObject(), f);
}
}  // namespace

void PhysicsWorld::AddBody(Rigidbody* b) {
    if (b->_world) return;
    b->_world = this;
    b->_index = int(_bodies.size());
    _bodies.push_back(b);
    KeepRoomForMembers();
    if (!b->_body) {
        btRigidBody::btRigidBodyConstructionInfo info(b->_mass, nullptr, &EmptyShape());
        b->_body = std::make_unique<btRigidBody>(info);
    }
    b->_body->setUserPointer(&b->_tag);
    b->_tag = PhysicsTag{};
    b->_tag.body = b;
    b->_tag.owner = b;
    // Colliders below it now belong to it (unless a nearer body claims them).
    ForEachColliderBelow(b->gameObject(), [this](Collider* c) {
        if (c->_world == this) MarkDirty(c);
    });
    MarkDirty(b);
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    if (b->_world != this) return;
    for (Collider* c : b->_attached) {
        c->_owner = nullptr;
        c->_tag.owner = nullptr;
        c->_childIndex = -1;
        MarkDirty(c);  // becomes static, or joins a body further up
    }
    b->_attached.clear();
    b->_solids.clear();
    if (b->_inWorld) _world->removeRigidBody(b->_body.get());
    b->_inWorld = false;
    _sweepTargetsStale = true;
    b->_body->setCollisionShape(&EmptyShape());
    b->_compound.reset();
    Rigidbody* last = _bodies.back();
    _bodies[b->_index] = last;
    last->_index = b->_index;
    _bodies.pop_back();
    std::erase(_dirtyBodies, b);
    b->_world = nullptr;
    b->_index = -1;
    b->_dirty = false;
    // The Bullet body itself stays, so velocity reads keep working on a disabled component.
}

void PhysicsWorld::MarkDirty(Collider* c) {
    if (c->_world != this || c->_dirty) return;
    c->_dirty = true;
    _dirtyColliders.push_back(c);
}

void PhysicsWorld::MarkDirty(Rigidbody* b) {
    if (b->_world != this || b->_dirty) return;
    b->_dirty = true;
    _dirtyBodies.push_back(b);
}

void PhysicsWorld::Unlink(Rigidbody* b) {
    if (b->_world != this) return;
    if (b->_inWorld) _world->removeRigidBody(b->_body.get());
    b->_inWorld = false;
    _sweepTargetsStale = true;
    // Nothing may point at collider shapes that are about to be rebuilt.
    b->_body->setCollisionShape(&EmptyShape());
    b->_compound.reset();
    MarkDirty(b);
}

void PhysicsWorld::SwitchKinematic(Rigidbody* b) {
    if (b->_world != this) return;
    btRigidBody* body = b->_body.get();
    btBroadphaseProxy* proxy = body ? body->getBroadphaseHandle() : nullptr;
    if (!b->_inWorld || b->_dirty || !proxy) {
        Unlink(b);  // rebuilt whole before the next step anyway
        return;
    }
    b->ApplyMassAndFlags();
    b->ApplyCcd();
    body->setInterpolationWorldTransform(body->getWorldTransform());
    b->_tag.dynamic = !b->_isKinematic;
    _sweepTargetsStale = true;
    // The filter accepted this body's pairs for what it was. A kinematic one loses the pairs it
    // may no longer have (with static and kinematic things); either way, the pairs it may have
    // now are offered again (the cache keeps the ones it has, with their contacts).
    btOverlappingPairCache* cache = _broadphase->getOverlappingPairCache();
    if (b->_isKinematic) cache->removeOverlappingPairsContainingProxy(proxy, _dispatcher.get());
    struct Offer : btBroadphaseAabbCallback {
        btBroadphaseProxy* self;
        btOverlappingPairCache* cache;
        bool process(const btBroadphaseProxy* other) override {
            if (other != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
            return true;
        }
    } offer;
    offer.self = proxy;
    offer.cache = cache;
    _broadphase->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, offer);
}

void PhysicsWorld::ResolveOwner(Collider* c, Rigidbody* excluded) {
    Rigidbody* owner = nullptr;
    for (Transform* t = &c->transform(); t && !owner; t = t->parent())
        // Walked in place: a moving collider is re-resolved every frame it moves.
        for (const auto& component : t->gameObject().components()) {
            auto* b = dynamic_cast<Rigidbody*>(component.get());
            if (b && !b->isDestroying() && b->_world == this && b != excluded) {
                owner = b;
                break;
            }
        }
    if (owner == c->_owner) return;
    DetachFromOwner(c);
    c->_owner = owner;
    if (owner) {
        owner->_attached.push_back(c);
        Unlink(owner);
    }
}

void PhysicsWorld::DetachFromOwner(Collider* c) {
    Rigidbody* owner = c->_owner;
    if (!owner) return;
    std::erase(owner->_attached, c);
    std::erase(owner->_solids, c);
    c->_owner = nullptr;
    c->_tag.owner = nullptr;
    c->_childIndex = -1;
    Unlink(owner);
}

void PhysicsWorld::RemoveOwnObject(Collider* c) {
    if (!c->_object) return;
    if (c->_tag.trigger) --_triggerObjects;
    _world->removeCollisionObject(c->_object.get());
    c->_object.reset();
    _sweepTargetsStale = true;
}

// ---- bringing Bullet up to date ---------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    SyncPoses();
    SyncStructure();
    // Casts read the broadphase; the step would refresh these boxes itself.
    for (Rigidbody* b : _bodies)
        if (b->_inWorld) _world->updateSingleAabb(b->_body.get());
    for (Collider* c : _colliders)
        if (c->_object) _world->updateSingleAabb(c->_object.get());
}

void PhysicsWorld::SyncPoses() {
    for (Rigidbody* b : _bodies) {
        Transform& t = b->transform();
        if (b->_pendingPosition) t.SetPosition(*b->_pendingPosition);
        if (b->_pendingRotation) t.SetRotation(*b->_pendingRotation);
        b->_pendingPosition.reset();
        b->_pendingRotation.reset();
        if (!b->_inWorld) continue;
        if (b->gameObject().layer() != b->_seenLayer) {
            Unlink(b);
            continue;
        }
        uint32_t version = t.version();
        if (version != b->_seenVersion) {
            b->_seenVersion = version;
            if (!SameScale(t.lossyScale(), b->_builtScale) && !RefitScaled(b, t.lossyScale())) {
                for (Collider* c : b->_solids) c->_shapeStale = true;
                Unlink(b);
                continue;
            }
            btTransform pose = bt::Pose(t.position(), t.rotation());
            b->_body->setWorldTransform(pose);
            if (!b->_isKinematic) {
                // Moved by game code: a teleport. Kinematic bodies instead sweep there during the
                // step, which gives them the velocity that pushes what they meet.
                b->_body->setInterpolationWorldTransform(pose);
                b->_body->activate(true);
            }
        }
        if (b->_hasChildColliders && b->_compound) SyncParts(b);
    }
    for (Collider* c : _colliders) {
        if (!c->_object || c->_dirty) continue;
        Transform& t = c->transform();
        uint32_t version = t.version();
        int layer = c->gameObject().layer();
        if (version == c->_seenVersion && layer == c->_seenLayer) continue;
        c->_seenVersion = version;
        if (layer != c->_seenLayer) {
            MarkDirty(c);
            continue;
        }
        // A static collider may have been put under a body, or a trigger's body moved away.
        bool ownsItself = c->_owner && &c->_owner->gameObject() == &c->gameObject();
        if (!ownsItself) {
            Rigidbody* before = c->_owner;
            ResolveOwner(c);
            if (c->_owner != before) {
                MarkDirty(c);
                continue;
            }
        }
        if (!SameScale(t.lossyScale(), c->_builtScale)) {
            c->_shapeStale = true;
            MarkDirty(c);
            continue;
        }
        if (c->_owner) {
            c->_object->setWorldTransform(VolumePose(*c));
        } else {
            // Bodies asleep on a static collider would hang in the air once it moves away.
            WakeAround(c->_object.get());
            c->_object->setWorldTransform(VolumePose(*c));
            WakeAround(c->_object.get());
        }
    }
}

void PhysicsWorld::WakeAround(btCollisionObject* object) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (btRigidBody* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject())
                rb->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
    btVector3 pad(0.01f, 0.01f, 0.01f);
    _broadphase->aabbTest(lo - pad, hi + pad, waker);
}

void PhysicsWorld::SyncParts(Rigidbody* b) {
    // Parts on child objects may be moved against their body by game code.
    Transform& t = b->transform();
    glm::vec3 bodyPos = t.position();
    glm::quat invRot = glm::inverse(t.rotation());
    for (Collider* c : b->_solids) {
        Transform& ct = c->transform();
        if (&c->gameObject() == &b->gameObject() || ct.version() == c->_seenVersion) continue;
        c->_seenVersion = ct.version();
        if (!ct.IsChildOf(t)) {
            MarkDirty(c);  // taken out of the body's hierarchy: it belongs elsewhere now
            continue;
        }
        if (c->_childIndex < 0 || c->_childIndex >= b->_compound->getNumChildShapes()) continue;
        if (!SameScale(ct.lossyScale(), c->_builtScale)) {
            c->_shapeStale = true;
            Unlink(b);
            return;
        }
        btTransform offset = PartOffset(*c, bodyPos, invRot);
        if (!SamePose(offset, b->_compound->getChildTransform(c->_childIndex)))
            b->_compound->updateChildTransform(c->_childIndex, offset);
    }
}

void PhysicsWorld::SyncStructure() {
    // Rebuilding one thing can queue another (a collider joining a body); run until quiet.
    for (int round = 0; round < 16 && (!_dirtyColliders.empty() || !_dirtyBodies.empty()); ++round) {
        // Swapped with kept lists, so neither side loses its capacity.
        std::vector<Collider*>& colliders = _syncColliders;
        colliders.clear();
        colliders.swap(_dirtyColliders);
        for (Collider* c : colliders) c->_dirty = false;
        for (Collider* c : colliders)
            if (c->_world == this) ResolveOwner(c);
        for (Collider* c : colliders)
            if (c->_world == this) RebuildCollider(c);
        std::vector<Rigidbody*>& bodies = _syncBodies;
        bodies.clear();
        bodies.swap(_dirtyBodies);
        for (Rigidbody* b : bodies) b->_dirty = false;
        for (Rigidbody* b : bodies)
            if (b->_world == this) RebuildBody(b);
    }
    _syncColliders.clear();
    _syncBodies.clear();
}

void PhysicsWorld::RebuildCollider(Collider* c) {
    RemoveOwnObject(c);
    Transform& t = c->transform();
    c->_seenVersion = t.version();
    c->_seenLayer = c->gameObject().layer();
    if (c->_owner && !c->_isTrigger) {
        // A solid part of a body: the body builds its shape.
        c->_childIndex = -1;
        if (c->_owner->_inWorld) Unlink(c->_owner);
        return;
    }
    glm::vec3 scale = t.lossyScale();
    if (c->_shapeStale || !c->_shape || !SameScale(scale, c->_builtScale)) {
        c->_shape = c->BuildShape(scale);
        c->_builtScale = scale;
        c->_minHalfExtent = c->MinHalfExtent(scale);
        c->_shapeStale = false;
    }
    c->_tag = PhysicsTag{};
    c->_tag.collider = c;
    c->_tag.owner = c->_owner;
    c->_tag.layer = c->_seenLayer;
    c->_tag.trigger = c->_isTrigger;
    c->_tag.hasShape = true;
    c->_object = std::make_unique<btCollisionObject>();
    c->_object->setCollisionShape(c->_shape.get());
    c->_object->setUserPointer(&c->_tag);
    int flags = c->_owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c->_isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c->_object->setCollisionFlags(flags);
    // A trigger keeps testing bodies asleep inside it; a static solid lets sleeping bodies rest.
    c->_object->forceActivationState(c->_isTrigger || c->_owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c->_object->setWorldTransform(VolumePose(*c));
    _world->addCollisionObject(c->_object.get(), -1, -1);
    if (c->_isTrigger) ++_triggerObjects;
    _sweepTargetsStale = true;
}

bool PhysicsWorld::RefitScaled(Rigidbody* b, const glm::vec3& scale) {
    // A kinematic body of one centred part (a note in a pulsing stack) keeps its place in the
    // world and its shape's storage; anything else is rebuilt whole, as before.
    if (!b->_isKinematic || b->_compound || b->_solids.size() != 1) return false;
    Collider* c = b->_solids[0];
    if (&c->gameObject() != &b->gameObject() || c->center() != glm::vec3(0.0f) || !c->_shape ||
        b->_body->getCollisionShape() != c->_shape.get())
        return false;
    const glm::vec3 partScale = c->transform().lossyScale();
    if (!c->RefitShape(*c->_shape, partScale)) return false;
    c->_builtScale = partScale;
    c->_minHalfExtent = c->MinHalfExtent(partScale);
    c->_seenVersion = c->transform().version();
    b->_builtScale = scale;
    b->_minHalfExtent = c->_minHalfExtent;
    btVector3 boundCenter(0, 0, 0);
    btScalar boundRadius = 0;
    c->_shape->getBoundingSphere(boundCenter, boundRadius);
    b->_boundCenter = bt::ToGlm(boundCenter);
    b->_boundRadius = float(boundRadius);
    b->ApplyCcd();
    _sweepTargetsStale = true;
    return true;
}

void PhysicsWorld::RebuildBody(Rigidbody* b) {
    if (b->_inWorld) _world->removeRigidBody(b->_body.get());
    b->_inWorld = false;
    b->_body->setCollisionShape(&EmptyShape());
    b->_compound.reset();

    Transform& tr = b->transform();
    glm::vec3 bodyScale = tr.lossyScale();
    glm::vec3 bodyPos = tr.position();
    glm::quat bodyRot = tr.rotation();
    glm::quat invRot = glm::inverse(bodyRot);

    b->_solids.clear();
    b->_hasChildColliders = false;
    for (Collider* c : b->_attached) {
        if (&c->gameObject() != &b->gameObject()) b->_hasChildColliders = true;
        if (!c->_isTrigger) b->_solids.push_back(c);
    }
    float minHalf = 0.0f;
    for (Collider* c : b->_solids) {
        Transform& ct = c->transform();
        glm::vec3 scale = ct.lossyScale();
        if (c->_shapeStale || !c->_shape || !SameScale(scale, c->_builtScale)) {
            c->_shape = c->BuildShape(scale);
            c->_builtScale = scale;
            c->_minHalfExtent = c->MinHalfExtent(scale);
            c->_shapeStale = false;
        }
        c->_seenVersion = ct.version();
        minHalf = minHalf > 0.0f ? std::min(minHalf, c->_minHalfExtent) : c->_minHalfExtent;
    }

    btCollisionShape* shape = &EmptyShape();
    if (b->_solids.size() == 1 && &b->_solids[0]->gameObject() == &b->gameObject() &&
        b->_solids[0]->center() == glm::vec3(0.0f)) {
        // The usual case, one centred collider: no compound, so Bullet uses its direct algorithms.
        shape = b->_solids[0]->_shape.get();
        b->_solids[0]->_childIndex = 0;
    } else if (!b->_solids.empty()) {
        b->_compound = std::make_unique<btCompoundShape>(false, int(b->_solids.size()));
        for (size_t i = 0; i < b->_solids.size(); ++i) {
            Collider* c = b->_solids[i];
            b->_compound->addChildShape(PartOffset(*c, bodyPos, invRot), c->_shape.get());
            c->_childIndex = int(i);
        }
        shape = b->_compound.get();
    }
    b->_body->setCollisionShape(shape);
    b->_builtScale = bodyScale;
    b->_minHalfExtent = minHalf;
    btVector3 boundCenter(0, 0, 0);
    btScalar boundRadius = 0;
    if (shape->isConvex()) shape->getBoundingSphere(boundCenter, boundRadius);
    b->_boundCenter = bt::ToGlm(boundCenter);
    b->_boundRadius = float(boundRadius);

    btTransform pose = bt::Pose(bodyPos, bodyRot);
    b->_body->setWorldTransform(pose);
    b->_body->setInterpolationWorldTransform(pose);
    b->_body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b->_body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    b->ApplyMassAndFlags();
    b->ApplyFactors();
    b->ApplyDamping();
    b->ApplyCcd();
    b->_body->setSleepingThresholds(0.1f, 0.2f);

    b->_seenVersion = tr.version();
    b->_seenLayer = b->gameObject().layer();
    b->_tag.body = b;
    b->_tag.owner = b;
    b->_tag.layer = b->_seenLayer;
    b->_tag.trigger = false;
    b->_tag.dynamic = !b->_isKinematic;
    b->_tag.hasShape = !b->_solids.empty();
    b->_tag.parts = &b->_solids;
    _world->addRigidBody(b->_body.get(), -1, -1);
    b->_inWorld = true;
    _sweepTargetsStale = true;
}

// ---- stepping -------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0.0f)) return;
    SyncPoses();
    SyncStructure();
    RecordSweepStarts();
    _world->stepSimulation(dt, 0);
    SweepFastBodies();
    WriteBack();
    UpdateTriggers();
}

void PhysicsWorld::CollectSweepTargets() {
    _sweepTargets.clear();
    for (Collider* c : _colliders)
        if (c->_object && c->_object->hasContactResponse()) _sweepTargets.push_back(c->_object.get());
    for (Rigidbody* b : _bodies)
        if (b->_inWorld && b->_isKinematic && b->_tag.hasShape) _sweepTargets.push_back(b->_body.get());
    _sweepTargetsStale = false;
}

void PhysicsWorld::RecordSweepStarts() {
    _sweepStarts.clear();
    if (!_tunnelGuard) return;
    if (_sweepTargetsStale) CollectSweepTargets();
    if (_sweepTargets.empty()) return;
    for (Rigidbody* b : _bodies) {
        if (!b->_inWorld || b->_isKinematic || b->_sweepDistance <= 0.0f || !b->_body->isActive()) continue;
        if (!b->_body->getCollisionShape()->isConvex()) continue;
        const btTransform& pose = b->_body->getWorldTransform();
        _sweepStarts.push_back({b, bt::ToGlm(pose.getOrigin()), bt::ToGlm(pose.getRotation())});
    }
}

namespace {
// A step may end this share of an obstacle's depth inside it unswept: the contact solver still
// pushes the body back out the side it came in by (so thick floors behave as in plain Bullet).
constexpr float kSolverDepthShare = 0.25f;
// However thin the obstacle, the solver copes with a step ending this little inside.
constexpr float kSolverDepth = 0.002f;

// How far a convex shape at `pose` reaches behind the plane through `point` facing `n`.
float DepthBehind(const btConvexShape& shape, const btTransform& pose, const btVector3& point,
                  const btVector3& n) {
    btVector3 deepest = pose(shape.localGetSupportingVertex(-n * pose.getBasis()));
    return float(n.dot(point - deepest));
}

// Depth of the hit obstacle (the hit part of a compound) behind the hit point; 0 when unknown.
float ObstacleDepth(const btCollisionWorld::LocalConvexResult& r, const btVector3& point,
                    const btVector3& n) {
    const btCollisionShape* shape = r.m_hitCollisionObject->getCollisionShape();
    btTransform pose = r.m_hitCollisionObject->getWorldTransform();
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (child < 0 || child >= compound->getNumChildShapes()) return 0.0f;
        pose = pose * compound->getChildTransform(child);
        shape = compound->getChildShape(child);
    }
    if (!shape->isConvex()) return 0.0f;
    return DepthBehind(*static_cast<const btConvexShape*>(shape), pose, point, n);
}
}  // namespace

void PhysicsWorld::SweepFastBodies() {
    struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
        SweepCallback(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
        const btConvexShape* shape = nullptr;
        btTransform end;
        btVector3 motion;
        float length = 0.0f;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            btVector3 n = normalInWorldSpace
                              ? r.m_hitNormalLocal
                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // Only what the step would have pushed into: sliding along or leaving is fine, and a
            // step that ends no deeper than the solver can undo is left to it.
            float into = -float(n.dot(motion));
            if (into <= 0.05f * length) return m_closestHitFraction;
            const btVector3& point = r.m_hitPointLocal;  // world space for casts
            float depth = DepthBehind(*shape, end, point, n);
            if (depth <= std::max(kSolverDepth, kSolverDepthShare * ObstacleDepth(r, point, n)))
                return m_closestHitFraction;
            r.m_hitNormalLocal = n;
            return ClosestConvexResultCallback::addSingleResult(r, true);
        }
    };
    for (const SweepStart& s : _sweepStarts) {
        Rigidbody* rb = s.body;
        btRigidBody* body = rb->_body.get();
        btTransform to = body->getWorldTransform();
        btVector3 from = bt::ToBt(s.position);
        btVector3 motion = to.getOrigin() - from;
        float reach = rb->_sweepDistance;
        if (motion.length2() <= reach * reach) continue;
        btTransform start(bt::ToBt(s.rotation), from);
        // Box around the path of the bounding sphere, which holds the body however it turns on
        // the way; only obstacles it touches get the exact (and far dearer) convex cast.
        btVector3 c0 = start(bt::ToBt(rb->_boundCenter)), c1 = to(bt::ToBt(rb->_boundCenter));
        btVector3 pad(rb->_boundRadius, rb->_boundRadius, rb->_boundRadius);
        btVector3 lo = c0, hi = c0;
        lo.setMin(c1);
        hi.setMax(c1);
        lo -= pad;
        hi += pad;
        const auto* shape = static_cast<const btConvexShape*>(body->getCollisionShape());
        SweepCallback cb(from, to.getOrigin());
        cb.shape = shape;
        cb.end = to;
        cb.motion = motion;
        cb.length = float(motion.length());
        btBroadphaseProxy* self = body->getBroadphaseHandle();
        for (btCollisionObject* target : _sweepTargets) {
            btBroadphaseProxy* proxy = target->getBroadphaseHandle();
            // The step has just refreshed these boxes; the filter applies the layer matrix.
            if (!proxy || !TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
            if (!_filter->needBroadphaseCollision(self, proxy)) continue;
            btCollisionWorld::objectQuerySingle(shape, start, to, target, target->getCollisionShape(),
                                                target->getWorldTransform(), cb, 0);
            if (cb.m_closestHitFraction == 0) break;
        }
        if (!cb.hasHit()) continue;
        // Stop just short of the hit and drop the speed into it; the next step's contacts take over.
        float length = cb.length;
        float f = std::max(0.0f, float(cb.m_closestHitFraction) - 0.001f / length);
        glm::quat rot = glm::slerp(s.rotation, bt::ToGlm(to.getRotation()), f);
        btTransform stop(bt::ToBt(rot), from + motion * f);
        body->setWorldTransform(stop);
        body->setInterpolationWorldTransform(stop);
        btVector3 n = cb.m_hitNormalWorld.normalized();
        btVector3 v = body->getLinearVelocity();
        float vn = float(v.dot(n));
        if (vn < 0) body->setLinearVelocity(v - n * vn);
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : _bodies) {
        if (!b->_inWorld || b->_isKinematic || !b->_body->isActive()) continue;
        const btTransform& pose = b->_body->getWorldTransform();
        Transform& t = b->transform();
        t.SetPosition(bt::ToGlm(pose.getOrigin()));
        t.SetRotation(bt::ToGlm(pose.getRotation()));
        b->_seenVersion = t.version();
    }
}

PhysicsWorld::TriggerPair PhysicsWorld::MakePair(Collider* a, Collider* b) {
    uint64_t ka = a->GetInstanceId().slot, kb = b->GetInstanceId().slot;
    if (ka > kb) {
        std::swap(ka, kb);
        std::swap(a, b);
    }
    return TriggerPair{(ka << 32) | kb, a, b};
}

void PhysicsWorld::UpdateTriggers() {
    // Overlaps come from the narrow phase's contact points: boxes that merely share bounds
    // are not inside each other.
    _scratch.clear();
    // Without a trigger in the world no contact can be an overlap: a heap of notes has hundreds
    // of contact sets, all solid.
    int manifolds = _triggerObjects > 0 ? _dispatcher->getNumManifolds() : 0;
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        int contacts = m->getNumContacts();
        if (contacts == 0) continue;
        const PhysicsTag* t0 = TagOf(m->getBody0());
        const PhysicsTag* t1 = TagOf(m->getBody1());
        if (!t0 || !t1 || !(t0->trigger || t1->trigger)) continue;
        for (int k = 0; k < contacts; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > 0) continue;
            Collider* c0 = ColliderOf(t0, pt.m_index0);
            Collider* c1 = ColliderOf(t1, pt.m_index1);
            if (c0 && c1 && c0 != c1) _scratch.push_back(MakePair(c0, c1));
            if (SingleCollider(t0) && SingleCollider(t1)) break;  // one pair per manifold then
        }
    }
    std::sort(_scratch.begin(), _scratch.end());
    _scratch.erase(std::unique(_scratch.begin(), _scratch.end()), _scratch.end());
    if (_scratch == _pairs) return;

    // Taken from the kept list and given back, so a step's events cost no allocation.
    std::vector<TriggerEvent> events;
    events.swap(_events);
    events.clear();
    size_t i = 0, j = 0;
    while (i < _pairs.size() || j < _scratch.size()) {
        if (j == _scratch.size() || (i < _pairs.size() && _pairs[i].key < _scratch[j].key)) {
            events.push_back({_pairs[i].a, _pairs[i].b, _pairs[i].key, false});
            ++i;
        } else if (i == _pairs.size() || _scratch[j].key < _pairs[i].key) {
            events.push_back({_scratch[j].a, _scratch[j].b, _scratch[j].key, true});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    _pairs.swap(_scratch);
    // Exits first, so a body moving from one volume straight into another leaves before entering.
    // (Two passes rather than a stable partition, which would take a buffer from the heap.)
    for (bool enter : {false, true})
        for (const TriggerEvent& e : events) {
            if (e.enter != enter) continue;
            if (e.enter) {
                // A callback may have removed the pair since (a collider disabled in a callback).
                auto it =
                    std::lower_bound(_pairs.begin(), _pairs.end(), TriggerPair{e.key, nullptr, nullptr});
                if (it == _pairs.end() || it->key != e.key) continue;
            }
            if (e.a && e.b) Deliver(*e.a, *e.b, e.enter);
            if (e.a && e.b) Deliver(*e.b, *e.a, e.enter);
        }
    events.clear();
    if (events.capacity() > _events.capacity()) events.swap(_events);
}

void PhysicsWorld::Deliver(Collider& self, Collider& other, bool enter) {
    GameObject& go = self.gameObject();
    if (!go.activeInHierarchy() || go.isDestroying()) return;
    // Callbacks may add or remove components, so they run over a copy; the copies are kept.
    std::vector<Ref<Component>> receivers;
    if (!_receiverPool.empty()) {
        receivers.swap(_receiverPool.back());
        _receiverPool.pop_back();
    }
    receivers.clear();
    for (const std::unique_ptr<Component>& c : go.components())
        if (c) receivers.emplace_back(c.get());
    Ref<Collider> otherRef(&other);
    for (const Ref<Component>& r : receivers) {
        Component* c = r.Get();
        if (!c || !c->isActiveAndEnabled() || c->gameObject().isDestroying()) continue;
        if (!otherRef) break;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
    receivers.clear();
    _receiverPool.push_back(std::move(receivers));
}

// ---- queries --------------------------------------------------------------------------------

bool PhysicsWorld::CastRay(const Ray& ray, float maxDistance, LayerMask mask, QueryTriggers triggers,
                           std::vector<RaycastHit>* all, RaycastHit* nearest) {
    auto finite = [](const glm::vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    float len = glm::length(ray.direction);
    if (!finite(ray.origin) || !finite(ray.direction) || !(len > 1e-12f) || !(maxDistance > 0.0f))
        return false;
    SyncTransforms();
    float distance = std::min(maxDistance, kLongestRay);
    RayCallback cb;
    cb.mask = mask;
    cb.hitTriggers = triggers == QueryTriggers::Collide;
    cb.collectAll = all != nullptr;
    cb.all = all;
    cb.from = bt::ToBt(ray.origin);
    cb.to = bt::ToBt(ray.origin + ray.direction / len * distance);
    cb.length = distance;
    _world->rayTest(cb.from, cb.to, cb);
    if (all) {
        std::sort(all->begin(), all->end(),
                  [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
        return !all->empty();
    }
    if (!cb.hasHit()) return false;
    *nearest = cb.best;
    return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
    return CastRay(ray, maxDistance, mask, triggers, nullptr, &hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    CastRay(ray, maxDistance, mask, triggers, &hits, nullptr);
    return hits;
}

// ---- the static facade ------------------------------------------------------------------------

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(ray, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                            QueryTriggers triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->RaycastAll(ray, maxDistance, mask, triggers) : std::vector<RaycastHit>{};
}

glm::vec3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const glm::vec3& g) {
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->SetGravity(g);
    else
        Log::Warning("Physics::SetGravity: no physics world");
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->IgnoreLayerCollision(a, b, ignore);
    else
        Log::Warning("Physics::IgnoreLayerCollision: no physics world");
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->GetIgnoreLayerCollision(a, b);
}

}  // namespace engine
