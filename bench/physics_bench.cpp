// Cost of a physics step through the engine against a bare Bullet world holding the same
// bodies, measured side by side in one run. Two scenes from the game: a bale of 160 notes
// released at once into a money box, and 100 bundles (each with a trigger) dropping into a
// moving catch box that counts them.
//
// Equal work on both sides: the same bodies added and released in the same order (Bullet's
// solver order follows its object lists, and a pile of notes is chaotic, so any other order is
// a different pile), damping computed the same way, static parts asleep, and the engine's pair
// rule in the bare world. The engine also sweeps fast bodies so they cannot pass through thin
// parts; bare Bullet has nothing like it, so the equal-work yardstick runs the engine with that
// guard off and its final heights must match the bare world's within 1e-4. The guarded engine
// is reported beside it (what the game pays), against bare Bullet with and without its own CCD.
// Each iteration releases the bale with a different push, the same in every world.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PairCache.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 0.02f;
constexpr int kSteps = 150;  // three seconds of play

const glm::vec3 kNote{0.16f, 0.01f, 0.07f};
const glm::vec3 kBundle{0.16f, 0.06f, 0.07f};

// The static parts of a box: floor and four walls, as (centre, size).
struct Part {
    glm::vec3 center, size;
};
std::vector<Part> BoxParts(glm::vec3 c, glm::vec3 inner, float wall) {
    return {
        {c + glm::vec3(0, -wall * 0.5f, 0), {inner.x + 2 * wall, wall, inner.z + 2 * wall}},
        {c + glm::vec3(-(inner.x + wall) * 0.5f, inner.y * 0.5f, 0), {wall, inner.y, inner.z}},
        {c + glm::vec3((inner.x + wall) * 0.5f, inner.y * 0.5f, 0), {wall, inner.y, inner.z}},
        {c + glm::vec3(0, inner.y * 0.5f, -(inner.z + wall) * 0.5f), {inner.x + 2 * wall, inner.y, wall}},
        {c + glm::vec3(0, inner.y * 0.5f, (inner.z + wall) * 0.5f), {inner.x + 2 * wall, inner.y, wall}},
    };
}

// How hard note i is pushed sideways on release; `variant` picks one of several releases.
float NotePush(int i, int variant) {
    return 0.02f * float((i + variant) % 5);
}
glm::vec3 NotePosition(int i) {
    return {-0.24f + 0.16f * (i % 4), 1.0f + 0.0102f * (i / 4), 0.0f};
}
glm::vec3 BundlePosition(int i) {
    return {-0.3f + 0.2f * (i % 4), 1.5f + 0.12f * (i / 8), -0.15f + 0.3f * ((i / 4) % 2)};
}
glm::vec3 CatchBoxAt(int step) {
    return {0.15f * std::sin(step * 0.05f), 0, 0};
}

// ---- the same bodies, built directly on Bullet -----------------------------------------------

// Shapes, margins, damping and sleep thresholds match what the engine builds.
std::unique_ptr<btBoxShape> BareBox(glm::vec3 size) {
    btVector3 half(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
    auto shape = std::make_unique<btBoxShape>(half);
    shape->setMargin(std::min(0.04f, 0.2f * float(std::min({half.x(), half.y(), half.z()}))));
    return shape;
}

// The engine's pair rule on Bullet's own flags: contacts need a dynamic side, triggers a side
// that moves (a body or a trigger riding one).
struct BarePairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
        if (trigger) return !a->isStaticObject() || !b->isStaticObject();
        return !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
    }
};

struct BareWorld {
    BarePairFilter pairFilter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> bodies;
    struct Follower {
        btCollisionObject* trigger;
        btRigidBody* body;
        btVector3 offset;
    };
    std::vector<Follower> followers;  // triggers riding on bodies
    bool ccd = false;

    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
    }
    ~BareWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    btCollisionShape* Shape(glm::vec3 size) {
        shapes.push_back(BareBox(size));
        return shapes.back().get();
    }
    btCollisionObject* Static(glm::vec3 center, glm::vec3 size, bool trigger = false) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(Shape(size));
        o->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(center.x, center.y, center.z)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        // As in the engine: a solid static part sleeps, so bodies resting on it can sleep too.
        o->forceActivationState(trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        world.addCollisionObject(o.get(), -1, -1);
        objects.push_back(std::move(o));
        return objects.back().get();
    }
    btRigidBody* Body(glm::vec3 pos, btCollisionShape* shape, float mass, bool kinematic) {
        btVector3 inertia(0, 0, 0);
        if (!kinematic) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(pos.x, pos.y, pos.z));
        // The engine's drag-to-damping rule, in the same precision: a last-bit difference here
        // grows into a different pile within a second.
        double keep = std::pow(1.0 / (1.0 + double(0.05f) * double(kStep)), 1.0 / double(kStep));
        info.m_angularDamping = float(std::clamp(1.0 - keep, 0.0, 1.0));
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.2f;
        auto b = std::make_unique<btRigidBody>(info);
        if (kinematic) {
            // The kinematic flag alone, as in the engine: a zero mass also marks a body static,
            // and a static body never joins the world's list of moving bodies.
            b->setCollisionFlags((b->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
            b->setActivationState(DISABLE_DEACTIVATION);
        }
        world.addRigidBody(b.get(), -1, -1);
        btRigidBody* raw = b.get();
        objects.push_back(std::move(b));
        bodies.push_back(raw);
        return raw;
    }
    // Like the engine: each released body switches in place, in order, and the pairs it may
    // have now are offered to the pair cache again (which asks the filter).
    void MakeAllDynamic(float mass) {
        for (btRigidBody* b : bodies) {
            b->setCollisionFlags(b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                            btCollisionObject::CF_STATIC_OBJECT));
            btVector3 inertia;
            b->getCollisionShape()->calculateLocalInertia(mass, inertia);
            b->setMassProps(mass, inertia);
            b->forceActivationState(ACTIVE_TAG);
            b->setDeactivationTime(0);
            b->updateInertiaTensor();
            b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b->setGravity(world.getGravity());
            if (ccd) {
                b->setCcdMotionThreshold(0.005f);
                b->setCcdSweptSphereRadius(0.0045f);
            }
            b->setInterpolationWorldTransform(b->getWorldTransform());
            btBroadphaseProxy* proxy = b->getBroadphaseHandle();
            struct Offer : btBroadphaseAabbCallback {
                btBroadphaseProxy* self;
                btOverlappingPairCache* cache;
                bool process(const btBroadphaseProxy* other) override {
                    if (other != self) cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
                    return true;
                }
            } offer;
            offer.self = proxy;
            offer.cache = broadphase.getOverlappingPairCache();
            broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, offer);
        }
    }
    void MakeDynamic(btRigidBody* b, float mass) {
        btVector3 inertia;
        b->getCollisionShape()->calculateLocalInertia(mass, inertia);
        b->setCollisionFlags(b->getCollisionFlags() &
                             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        b->setMassProps(mass, inertia);
        b->updateInertiaTensor();
        b->forceActivationState(ACTIVE_TAG);
        if (ccd) {
            b->setCcdMotionThreshold(0.005f);
            b->setCcdSweptSphereRadius(0.0045f);
        }
        world.addRigidBody(b, -1, -1);
    }
    // A trigger riding on a body, `offset` above its centre. Added before any body, as the
    // engine's sync adds a body's triggers before the bodies themselves.
    btCollisionObject* Trigger(glm::vec3 at, glm::vec3 size) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(Shape(size));
        o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->forceActivationState(DISABLE_DEACTIVATION);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        world.addCollisionObject(o.get(), -1, -1);
        objects.push_back(std::move(o));
        return objects.back().get();
    }
    void Follow(btCollisionObject* trigger, btRigidBody* body, glm::vec3 offset) {
        trigger->setIgnoreCollisionCheck(body, true);
        body->setIgnoreCollisionCheck(trigger, true);
        followers.push_back({trigger, body, btVector3(offset.x, offset.y, offset.z)});
    }
    void Step() {
        for (const Follower& f : followers) {
            btTransform pose = f.body->getWorldTransform();
            pose.setOrigin(pose(f.offset));
            f.trigger->setWorldTransform(pose);
        }
        world.stepSimulation(kStep, 0);
    }
};

// ---- the scenes through the engine ---------------------------------------------------------------

struct Counter : engine::Component {
    int inside = 0;
    void OnTriggerEnter(engine::Collider&) override { ++inside; }
    void OnTriggerExit(engine::Collider&) override { --inside; }
};

engine::GameObject* EngineBox(const char* name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
    auto* go = engine::GameObject::Create(name);
    go->transform().SetPosition(pos);
    auto* c = go->AddComponent<engine::BoxCollider>();
    c->SetSize(size);
    c->SetTrigger(trigger);
    return go;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Final heights of the moving bodies, in creation order, for comparing what the worlds did.
using Heights = std::vector<float>;
float MaxDifference(const Heights& a, const Heights& b) {
    if (a.size() != b.size()) return 1e9f;
    float worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// Runs a scene `kSteps` steps; returns the time spent in the steps alone. `lost` is raised to
// the number of notes that ended below the box floor (fell through it).
double RunEngineNotes(float floor, bool guard, int variant, int& lost, Heights& heights) {
    engine::Runtime runtime;
    engine::PhysicsWorld world;
    world.SetTunnelGuard(guard);
    for (const Part& p : BoxParts({0, 0, 0}, {0.8f, 0.4f, 0.5f}, floor)) EngineBox("Wall", p.center, p.size);
    std::vector<engine::Rigidbody*> notes;
    for (int i = 0; i < 160; ++i) {
        auto* rb = EngineBox("Note", NotePosition(i), kNote)->AddComponent<engine::Rigidbody>();
        rb->SetMass(0.01f);
        rb->SetKinematic(true);
        notes.push_back(rb);
    }
    world.FixedStep(kStep);  // the bale sits there, kinematic
    auto start = Clock::now();
    for (int s = 0; s < kSteps; ++s) {
        if (s == 0)
            for (size_t i = 0; i < notes.size(); ++i) {
                notes[i]->SetKinematic(false);
                notes[i]->AddForce({NotePush(int(i), variant), 0, 0});
            }
        world.FixedStep(kStep);
    }
    double t = Seconds(Clock::now() - start);
    lost = std::max(lost, int(std::count_if(notes.begin(), notes.end(), [](engine::Rigidbody* rb) {
                        return rb->transform().position().y < -0.05f;
                    })));
    heights.clear();
    for (engine::Rigidbody* rb : notes) heights.push_back(rb->transform().position().y);
    return t;
}

double RunBareNotes(float floor, bool ccd, int variant, int& lost, Heights* heights = nullptr) {
    BareWorld bare;
    bare.ccd = ccd;
    for (const Part& p : BoxParts({0, 0, 0}, {0.8f, 0.4f, 0.5f}, floor)) bare.Static(p.center, p.size);
    for (int i = 0; i < 160; ++i) bare.Body(NotePosition(i), bare.Shape(kNote), 0.01f, true);
    bare.Step();
    auto start = Clock::now();
    for (int s = 0; s < kSteps; ++s) {
        if (s == 0) {
            bare.MakeAllDynamic(0.01f);
            for (size_t i = 0; i < bare.bodies.size(); ++i)
                bare.bodies[i]->applyCentralForce(btVector3(NotePush(int(i), variant), 0, 0));
        }
        bare.Step();
    }
    double t = Seconds(Clock::now() - start);
    lost = std::max(lost, int(std::count_if(bare.bodies.begin(), bare.bodies.end(), [](btRigidBody* b) {
                        return b->getWorldTransform().getOrigin().y() < -0.05f;
                    })));
    if (heights) {
        heights->clear();
        for (btRigidBody* b : bare.bodies) heights->push_back(float(b->getWorldTransform().getOrigin().y()));
    }
    return t;
}

double RunEngineBundles(int* counted, Heights& heights) {
    engine::Runtime runtime;
    engine::PhysicsWorld world;
    world.SetTunnelGuard(false);  // bare Bullet has none (see the top of the file)
    auto* box = engine::GameObject::Create("CatchBox");
    auto* boxBody = box->AddComponent<engine::Rigidbody>();
    boxBody->SetKinematic(true);
    for (const Part& p : BoxParts({0, 0, 0}, {1.0f, 0.3f, 0.7f}, 0.05f))
        EngineBox("Wall", p.center, p.size)->transform().SetParent(&box->transform(), true);
    auto* inside = EngineBox("BoxInside", {0, 0.15f, 0}, {1.0f, 0.3f, 0.7f}, true);
    inside->transform().SetParent(&box->transform(), true);
    auto* counter = inside->AddComponent<Counter>();
    std::vector<engine::Rigidbody*> bundles;
    for (int i = 0; i < 100; ++i) {
        auto* go = EngineBox("Bundle", BundlePosition(i), kBundle);
        auto* trigger = go->AddComponent<engine::BoxCollider>();
        trigger->SetSize(kBundle * 1.1f);
        trigger->SetTrigger(true);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetMass(0.1f);
        rb->SetDrag(0);
        bundles.push_back(rb);
    }
    world.FixedStep(kStep);
    auto start = Clock::now();
    for (int s = 0; s < kSteps; ++s) {
        boxBody->MovePosition(CatchBoxAt(s));
        world.FixedStep(kStep);
    }
    double t = Seconds(Clock::now() - start);
    *counted = counter->inside;
    heights.clear();
    for (engine::Rigidbody* rb : bundles) heights.push_back(rb->transform().position().y);
    return t;
}

double RunBareBundles(Heights& heights) {
    BareWorld bare;
    auto owned = std::make_unique<btCompoundShape>(false);
    btCompoundShape* compound = owned.get();
    for (const Part& p : BoxParts({0, 0, 0}, {1.0f, 0.3f, 0.7f}, 0.05f))
        compound->addChildShape(
            btTransform(btQuaternion::getIdentity(), btVector3(p.center.x, p.center.y, p.center.z)),
            bare.Shape(p.size));
    bare.shapes.push_back(std::move(owned));
    btCollisionObject* inside = bare.Trigger({0, 0.15f, 0}, {1.0f, 0.3f, 0.7f});
    std::vector<btCollisionObject*> triggers;
    for (int i = 0; i < 100; ++i) triggers.push_back(bare.Trigger(BundlePosition(i), kBundle * 1.1f));
    btRigidBody* box = bare.Body({0, 0, 0}, compound, 1.0f, true);
    bare.Follow(inside, box, {0, 0.15f, 0});
    std::vector<btRigidBody*> bundles;
    for (int i = 0; i < 100; ++i) {
        btRigidBody* b = bare.Body(BundlePosition(i), bare.Shape(kBundle), 0.1f, false);
        bare.Follow(triggers[size_t(i)], b, {0, 0, 0});
        bundles.push_back(b);
    }
    bare.Step();
    auto start = Clock::now();
    for (int s = 0; s < kSteps; ++s) {
        glm::vec3 p = CatchBoxAt(s);
        box->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        bare.Step();
    }
    double t = Seconds(Clock::now() - start);
    heights.clear();
    for (btRigidBody* b : bundles) heights.push_back(float(b->getWorldTransform().getOrigin().y()));
    return t;
}

void Report(benchmark::State& state, double engineTotal, double bareTotal) {
    double n = double(state.iterations()) * kSteps;
    state.counters["engine_us_per_step"] = engineTotal / n * 1e6;
    state.counters["bare_us_per_step"] = bareTotal / n * 1e6;
    state.counters["engine_over_bare"] = engineTotal / bareTotal;
}

// Argument: the box's floor and wall thickness in millimetres: 5 cm is what a money box looks
// like, 40 cm so thick that bare Bullet loses nothing through it either. The walls grow outwards,
// so the inside of the box is the same at every thickness.
constexpr int kReleases = 4;  // pushes cycled through, each run in both orders

void BM_NotesBurstIntoBox(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    const float floor = float(state.range(0)) / 1000.0f;
    int engineLost = 0, guardedLost = 0, bareLost = 0, bareCcdLost = 0;
    double engineTotal = 0, guardedTotal = 0, bareTotal = 0, bareCcdTotal = 0;
    int iteration = 0;
    float worstDiff = 0.0f;
    Heights engineHeights, guardedHeights, bareHeights;
    for (auto _ : state) {
        // Alternate the order so neither side always runs on a warm cache; each release runs
        // once in either order.
        bool engineFirst = iteration % 2 == 0;
        int variant = (iteration / 2) % kReleases;
        ++iteration;
        double e = 0, g = 0, b = 0, c = 0;
        if (engineFirst) {
            e = RunEngineNotes(floor, false, variant, engineLost, engineHeights);
            b = RunBareNotes(floor, false, variant, bareLost, &bareHeights);
            g = RunEngineNotes(floor, true, variant, guardedLost, guardedHeights);
            c = RunBareNotes(floor, true, variant, bareCcdLost);
        } else {
            c = RunBareNotes(floor, true, variant, bareCcdLost);
            g = RunEngineNotes(floor, true, variant, guardedLost, guardedHeights);
            b = RunBareNotes(floor, false, variant, bareLost, &bareHeights);
            e = RunEngineNotes(floor, false, variant, engineLost, engineHeights);
        }
        worstDiff = std::max(worstDiff, MaxDifference(engineHeights, bareHeights));
        engineTotal += e;
        guardedTotal += g;
        bareTotal += b;
        bareCcdTotal += c;
        state.SetIterationTime(e + b);
    }
    double steps = double(state.iterations()) * kSteps;
    // The equal-work pair: the engine without its tunnel guard against bare Bullet.
    state.counters["engine_us_per_step"] = engineTotal / steps * 1e6;
    state.counters["bare_us_per_step"] = bareTotal / steps * 1e6;
    state.counters["engine_over_bare"] = engineTotal / bareTotal;
    state.counters["max_height_diff"] = worstDiff;
    state.counters["outcomes_equal"] = worstDiff <= 1e-4f ? 1 : 0;
    // What the game runs: the guard on, against bare Bullet with its own (sphere) CCD.
    state.counters["guarded_us_per_step"] = guardedTotal / steps * 1e6;
    state.counters["bare_ccd_us_per_step"] = bareCcdTotal / steps * 1e6;
    state.counters["guarded_over_bare_ccd"] = guardedTotal / bareCcdTotal;
    state.counters["engine_notes_fell_through"] = engineLost;
    state.counters["guarded_notes_fell_through"] = guardedLost;
    state.counters["bare_notes_fell_through"] = bareLost;
    state.counters["bare_ccd_notes_fell_through"] = bareCcdLost;
}
BENCHMARK(BM_NotesBurstIntoBox)
    ->Arg(50)
    ->Arg(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2 * kReleases)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_BundlesWithTriggersIntoCatchBox(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    double engineTotal = 0, bareTotal = 0;
    bool engineFirst = true;
    int counted = 0;
    float worstDiff = 0.0f;
    Heights engineHeights, bareHeights;
    for (auto _ : state) {
        double e, b;
        if (engineFirst) {
            e = RunEngineBundles(&counted, engineHeights);
            b = RunBareBundles(bareHeights);
        } else {
            b = RunBareBundles(bareHeights);
            e = RunEngineBundles(&counted, engineHeights);
        }
        worstDiff = std::max(worstDiff, MaxDifference(engineHeights, bareHeights));
        engineFirst = !engineFirst;
        engineTotal += e;
        bareTotal += b;
        state.SetIterationTime(e + b);
    }
    Report(state, engineTotal, bareTotal);
    state.counters["bundles_counted_inside"] = counted;
    state.counters["max_height_diff"] = worstDiff;
    state.counters["outcomes_equal"] = worstDiff <= 1e-4f ? 1 : 0;
}
BENCHMARK(BM_BundlesWithTriggersIntoCatchBox)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A settled heap of 160 notes leaving the world between two steps, as a cleared bale does:
// Bullet's own pair cache (argument 0) walks every pair for each body; ours (argument 1) only
// the body's own. Both leave the same world behind (see the physics tests).
void BM_HeapLeavesWorld(benchmark::State& state) {
    const bool quick = state.range(0) != 0;
    size_t pairsAtStart = 0;
    for (auto _ : state) {
        btDefaultCollisionConstructionInfo pools;
        pools.m_defaultMaxPersistentManifoldPoolSize = 8192;
        pools.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
        btDefaultCollisionConfiguration config(pools);
        btCollisionDispatcher dispatcher(&config);
        std::unique_ptr<btBroadphaseInterface> broadphase;
        if (quick)
            broadphase = std::make_unique<engine::QuickRemovalBroadphase>();
        else
            broadphase = std::make_unique<btDbvtBroadphase>();
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, broadphase.get(), &solver, &config);
        btBoxShape floorShape(btVector3(2, 0.5f, 2)), wallShape(btVector3(0.05f, 1, 1)),
            note(btVector3(0.21f, 0.015f, 0.45f));
        btCollisionObject floor, left, right;
        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        left.setCollisionShape(&wallShape);
        left.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-0.5f, 1, 0)));
        right.setCollisionShape(&wallShape);
        right.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.5f, 1, 0)));
        for (btCollisionObject* o : {&floor, &left, &right}) world.addCollisionObject(o);
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        btVector3 inertia;
        note.calculateLocalInertia(0.01f, inertia);
        for (int n = 0; n < 160; ++n) {
            auto body = std::make_unique<btRigidBody>(0.01f, nullptr, &note, inertia);
            body->setWorldTransform(
                btTransform(btQuaternion(btVector3(0, 1, 0), 0.1f * float(n % 9)),
                            btVector3(0.05f * float(n % 5) - 0.1f, 0.1f + 0.035f * float(n), 0)));
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        for (int i = 0; i < 180; ++i) world.stepSimulation(1.0f / 60.0f, 0);
        pairsAtStart = size_t(broadphase->getOverlappingPairCache()->getNumOverlappingPairs());
        auto t0 = std::chrono::steady_clock::now();
        for (auto& body : bodies) world.removeRigidBody(body.get());
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        for (btCollisionObject* o : {&floor, &left, &right}) world.removeCollisionObject(o);
    }
    state.counters["pairs_at_start"] = double(pairsAtStart);
}
BENCHMARK(BM_HeapLeavesWorld)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
