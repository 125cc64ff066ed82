#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/PairCache.h"

namespace {

// A bare Bullet world, on Bullet's own broadphase or on ours; everything else alike.
struct World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    std::unique_ptr<btBroadphaseInterface> broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape floorShape{btVector3(5, 0.5f, 5)};
    btBoxShape noteShape{btVector3(0.21f, 0.015f, 0.45f)};
    btBoxShape blockShape{btVector3(0.3f, 0.3f, 0.3f)};
    btCollisionObject floor;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit World(bool quick) {
        if (quick)
            broadphase = std::make_unique<engine::QuickRemovalBroadphase>();
        else
            broadphase = std::make_unique<btDbvtBroadphase>();
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, broadphase.get(), &solver, &config);
        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world->addCollisionObject(&floor);
    }
    ~World() {
        for (auto& b : bodies)
            if (b->isInWorld()) world->removeRigidBody(b.get());
        world->removeCollisionObject(&floor);
    }

    // The n-th body of a fixed sequence: notes and blocks stacked in a narrow column, so they
    // land in one heap with many pairs each.
    void Add(int n) {
        btCollisionShape* shape = n % 5 == 4 ? static_cast<btCollisionShape*>(&blockShape) : &noteShape;
        btVector3 inertia;
        shape->calculateLocalInertia(0.01f, inertia);
        btTransform pose(
            btQuaternion(btVector3(0, 1, 0), 0.37f * float(n)),
            btVector3(0.11f * float(n % 7) - 0.3f, 0.2f + 0.06f * float(n), 0.13f * float(n % 5) - 0.25f));
        auto body = std::make_unique<btRigidBody>(0.01f, nullptr, shape, inertia);
        body->setWorldTransform(pose);
        world->addRigidBody(body.get());
        bodies.push_back(std::move(body));
    }
    void Remove(size_t i) {
        if (bodies[i]->isInWorld()) world->removeRigidBody(bodies[i].get());
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->stepSimulation(1.0f / 60.0f, 0);
    }
    std::vector<std::pair<int, int>> Pairs() {
        std::vector<std::pair<int, int>> out;
        btBroadphasePairArray& pairs = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i)
            out.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
        return out;
    }
    std::vector<std::pair<const void*, const void*>> Manifolds() const {
        std::vector<std::pair<const void*, const void*>> out;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            out.emplace_back(m->getBody0(), m->getBody1());
        }
        return out;
    }
};

// Everything the next step depends on must match bit for bit: poses, velocities, the pair
// array's order and the dispatcher's contact sets (named by body index, the worlds' bodies
// being different objects).
void ExpectSame(World& a, World& b, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(a.bodies.size(), b.bodies.size());
    for (size_t i = 0; i < a.bodies.size(); ++i) {
        const btTransform& ta = a.bodies[i]->getWorldTransform();
        const btTransform& tb = b.bodies[i]->getWorldTransform();
        EXPECT_EQ(std::memcmp(&ta, &tb, sizeof(btTransform)), 0) << "body " << i;
        const btVector3 va = a.bodies[i]->getLinearVelocity(), vb = b.bodies[i]->getLinearVelocity();
        EXPECT_EQ(std::memcmp(&va, &vb, sizeof(btVector3)), 0) << "body " << i;
    }
    EXPECT_EQ(a.Pairs(), b.Pairs());
    auto index = [](World& w, const void* o) -> long {
        for (size_t i = 0; i < w.bodies.size(); ++i)
            if (w.bodies[i].get() == o) return long(i);
        return -1;
    };
    auto ma = a.Manifolds(), mb = b.Manifolds();
    ASSERT_EQ(ma.size(), mb.size());
    for (size_t i = 0; i < ma.size(); ++i) {
        EXPECT_EQ(index(a, ma[i].first), index(b, mb[i].first)) << "contact set " << i;
        EXPECT_EQ(index(a, ma[i].second), index(b, mb[i].second)) << "contact set " << i;
    }
}

TEST(QuickRemovalPairCache, RemovingFromASettledHeapLeavesBulletExactlyAsItsOwnCacheDoes) {
    World plain(false), quick(true);
    for (World* w : {&plain, &quick}) {
        for (int n = 0; n < 90; ++n) w->Add(n);
        w->Steps(150);
    }
    ASSERT_GT(plain.Pairs().size(), 300u) << "the heap must be dense for the removals to mean much";
    ExpectSame(plain, quick, "settled");

    // A third of the heap leaves from the middle, in a scattered order, and the rest moves on.
    for (World* w : {&plain, &quick}) {
        for (size_t i = 7; i < 90; i += 3) w->Remove((i * 37) % 90);
        w->Steps(40);
    }
    ExpectSame(plain, quick, "after the first removals");

    // New bodies fall in (pairs added since the last removal), then all but a few leave at once,
    // between two steps, the way a cleared bale does.
    for (World* w : {&plain, &quick}) {
        for (int n = 90; n < 110; ++n) w->Add(n);
        w->Steps(30);
        for (size_t i = w->bodies.size(); i-- > 5;)
            if (w->bodies[i]->isInWorld()) w->Remove(i);
        w->Steps(30);
    }
    ExpectSame(plain, quick, "after clearing the heap");
}

}  // namespace
