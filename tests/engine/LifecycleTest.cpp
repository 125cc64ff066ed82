/*
 * Pins down the order in which the engine calls component hooks and when objects come and go.
 * Recorder components append their hook names to a shared list, a test steps the runtime by a
 * frame, and the list is compared with the expected order. Activation hooks run inside the call
 * that causes them, Start and the updates wait for a frame, and Destroy takes effect at the end of
 * one. Other tests check weak handles and the searches for objects and components by name, type
 * and interface.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

struct Recorder : Component {
    explicit Recorder(std::string recorderTag = "r") : tag(std::move(recorderTag)) {}
    std::string tag;
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

struct Quiet : Component {
    int awoken = 0;
    void Awake() override { ++awoken; }
};

// Each test gets a new Runtime from a new fixture object, but g_calls is a global and has to be
// emptied by hand.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Runtime runtime;
};

using Calls = std::vector<std::string>;
}  // namespace

TEST_F(LifecycleTest, HooksRunInEngineOrder) {
    GameObject* go = GameObject::Create("go");
    go->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (Calls{"r.Awake", "r.OnEnable"}));
    runtime.Step(1.0f / 60);
    EXPECT_EQ(g_calls, (Calls{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));

    g_calls.clear();
    go->SetActive(false);
    runtime.Step(1.0f / 60);
    go->SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"r.OnDisable", "r.OnEnable"}));  // no second Awake or Start

    g_calls.clear();
    Destroy(go);
    EXPECT_TRUE(g_calls.empty());  // deferred to the end of the frame
    // Destroy came before this frame, yet the object still gets its Update and LateUpdate; it is
    // disabled and destroyed only after them.
    runtime.Step(1.0f / 60);
    EXPECT_EQ(g_calls, (Calls{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveHierarchyDefersAwakeUntilActivated) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform().SetParent(&parent->transform());
    parent->SetActive(false);
    // The child is active itself, but its parent is not, so the added component gets neither Awake
    // nor OnEnable yet.
    auto* r = child->AddComponent<Recorder>("child");
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    runtime.Step(1.0f / 60);
    EXPECT_TRUE(g_calls.empty());

    // Activation reaches down the hierarchy and runs the held-back hooks inside this call, without
    // waiting for a frame.
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"child.Awake", "child.OnEnable"}));
    r->SetEnabled(false);
    runtime.Step(1.0f / 60);
    // Disabled before its first frame: no Start, no Update.
    EXPECT_EQ(g_calls, (Calls{"child.Awake", "child.OnEnable", "child.OnDisable"}));
}

TEST_F(LifecycleTest, PrefabInstancesAwakeAfterTheWholeHierarchyIsBuilt) {
    Prefab prefab{"Machine", [](GameObject& root) {
                      root.AddComponent<Recorder>("root");
                      GameObject* child = CreateChild(root.transform(), "Screen");
                      child->AddComponent<Recorder>("child");
                      // When Awake runs, the child must already exist.
                      EXPECT_TRUE(g_calls.empty());
                  }};
    GameObject* parent = GameObject::Create("Floor");
    parent->transform().SetPosition({5, 0, 0});
    GameObject* a = Instantiate(prefab, &parent->transform());
    // The order is object by object, parent first: the root gets both hooks before the child gets
    // its Awake.
    EXPECT_EQ(g_calls, (Calls{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
    EXPECT_EQ(a->transform().parent(), &parent->transform());
    // The instance has no offset of its own, so its world position is that of the parent, (5, 0,
    // 0).
    EXPECT_EQ(a->transform().position(), glm::vec3(5, 0, 0));
    EXPECT_NE(a->transform().Find("Screen"), nullptr);
}

TEST_F(LifecycleTest, WeakHandlesReadNullOnceTheObjectIsFreed) {
    GameObject* go = GameObject::Create("tube");
    Ref<GameObject> handle(go);
    Ref<Quiet> component(go->AddComponent<Quiet>());
    EXPECT_EQ(component->awoken, 1);
    Destroy(go);
    EXPECT_TRUE(handle);  // still there until the end of the frame
    runtime.Step(1.0f / 60);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(component);
    // A new object reusing the slot must not revive the old handle.
    GameObject::Create("other");
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    GameObject* go = GameObject::Create("go");
    auto* r = go->AddComponent<Recorder>();
    runtime.Step(1.0f / 60);
    g_calls.clear();
    // The component works through one more frame before it goes, as a destroyed object does, while
    // its object stays.
    go->RemoveComponent(r);
    runtime.Step(1.0f / 60);
    EXPECT_EQ(g_calls, (Calls{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(GameObject::Find("go"), go);
}

TEST_F(LifecycleTest, FindsActiveObjectsAndComponentsAcrossScenes) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Quiet>();
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Quiet>();
    DontDestroyOnLoad(b);
    EXPECT_EQ(FindObjectsOfType<Quiet>().size(), 2u);
    a->SetActive(false);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    EXPECT_EQ(FindObjectOfType<Quiet>(), b->GetComponent<Quiet>());
    // Passing true includes components on inactive objects, so the one on a counts again.
    EXPECT_EQ(FindObjectsOfType<Quiet>(true).size(), 2u);
}

namespace {
// Leaf and Twig are final and Branch is not, so the test covers exact matching, matching through a
// base and a miss.
struct Leaf final : Component {};
struct Branch : Component {};
struct Twig final : Branch {};
}  // namespace

// A final type is matched by its exact type, not by a cast: the answers must be the cast's,
// through a base as well, and a removed component is not among them.
TEST_F(LifecycleTest, FinalComponentTypesAreFoundAsACastFindsThem) {
    GameObject* a = GameObject::Create("a");
    auto* leaf = a->AddComponent<Leaf>();
    auto* twig = a->AddComponent<Twig>();
    a->AddComponent<Quiet>();
    GameObject* b = GameObject::Create("b");
    auto* secondLeaf = b->AddComponent<Leaf>();
    EXPECT_EQ(a->GetComponent<Leaf>(), leaf);
    EXPECT_EQ(a->GetComponent<Twig>(), twig);
    EXPECT_EQ(a->GetComponent<Branch>(), twig);
    EXPECT_EQ(b->GetComponent<Twig>(), nullptr);
    EXPECT_EQ(FindObjectsOfType<Leaf>(), (std::vector<Leaf*>{leaf, secondLeaf}));
    EXPECT_EQ(FindObjectsOfType<Branch>(), (std::vector<Branch*>{twig}));
    a->RemoveComponent(leaf);
    runtime.Step(1.0f / 60);
    EXPECT_EQ(FindObjectsOfType<Leaf>(), (std::vector<Leaf*>{secondLeaf}));
    EXPECT_EQ(a->GetComponents<Leaf>(), std::vector<Leaf*>{});
}

TEST_F(LifecycleTest, ComponentsCreatedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        void Update() override {
            // The new component is added while the frame's updates are running. The flag keeps the
            // second frame from adding another, which would put more entries in the list.
            if (!spawned) gameObject().AddComponent<Recorder>("late");
            spawned = true;
        }
        bool spawned = false;
    };
    GameObject::Create("s")->AddComponent<Spawner>();
    runtime.Step(1.0f / 60);
    // LateUpdate of a component that has not started yet must not run.
    EXPECT_EQ(g_calls, (Calls{"late.Awake", "late.OnEnable"}));
    runtime.Step(1.0f / 60);
    EXPECT_EQ(g_calls,
              (Calls{"late.Awake", "late.OnEnable", "late.Start", "late.Update", "late.LateUpdate"}));
}

namespace {
struct Tagged {
    virtual ~Tagged() = default;
    virtual int tagValue() const = 0;
};
// Tagged is a second base with no link to Component, so finding a Marker through it needs a cast
// across the object, and the two base pointers may hold different addresses.
struct Marker : Component, Tagged {
    explicit Marker(int v) : value(v) {}
    int value;
    int tagValue() const override { return value; }
};
// Asks for its own kind while it is being destroyed, so the answer names it until it is gone.
struct LooksAtItselfWhenDestroyed : Marker {
    LooksAtItselfWhenDestroyed() : Marker(3) {}
    void OnDestroy() override {
        gameObject().FindComponent<Marker>([](Marker&) { return false; });
    }
};
}  // namespace

// The type's first component is remembered between asks; adding or removing one must be seen.
TEST_F(LifecycleTest, FindComponentOffersEveryComponentOfTheTypeAsTheListChanges) {
    GameObject* go = GameObject::Create("go");
    // Returning false turns each component down, so the search goes on and the list shows all that
    // were offered, in order.
    auto values = [go] {
        std::vector<int> seen;
        go->FindComponent<Marker>([&](Marker& m) {
            seen.push_back(m.value);
            return false;
        });
        return seen;
    };
    // Asking before there is a Marker would let an answer of "none" be remembered; the
    // AddComponent below must still be seen.
    EXPECT_EQ(go->FindComponent<Marker>([](Marker&) { return true; }), nullptr);
    auto* one = go->AddComponent<Marker>(1);
    EXPECT_EQ(values(), (std::vector<int>{1}));
    auto* two = go->AddComponent<Marker>(2);
    EXPECT_EQ(values(), (std::vector<int>{1, 2}));
    EXPECT_EQ(go->FindComponent<Marker>([](Marker& m) { return m.value == 2; }), two);

    // Through an interface, with the component it is; one being destroyed is still offered.
    Component* owner = nullptr;
    Tagged* tagged = go->FindComponent<Tagged>([&](Tagged& t, Component& c) {
        owner = &c;
        return t.tagValue() == 1;
    });
    EXPECT_EQ(tagged, static_cast<Tagged*>(one));
    EXPECT_EQ(owner, one);
    go->RemoveComponent(one);
    // A removed component is still offered until the frame ends, so 1 is in the list here and gone
    // after the step.
    EXPECT_EQ(values(), (std::vector<int>{1, 2}));
    runtime.Step(1.0f / 60);
    EXPECT_EQ(values(), (std::vector<int>{2}));
    go->RemoveComponent(two);
    // Its OnDestroy searches for Marker, its own base, while it is still listed. If that answer
    // were remembered past the destruction, the searches after the step would reach a freed
    // object.
    go->RemoveComponent(go->AddComponent<LooksAtItselfWhenDestroyed>());
    runtime.Step(1.0f / 60);
    EXPECT_TRUE(values().empty());
    EXPECT_EQ(go->FindComponent<Tagged>([](Tagged&) { return true; }), nullptr);
}
