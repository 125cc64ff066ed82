// The frame loop's guarantees that game code leans on: a bounded number of fixed steps per
// frame, and scene resources that outlive every object of their scene.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

struct Stepper : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST(FrameLoop, ALongFrameRunsAtMostTheCapOfFixedStepsAndDropsTheBacklog) {
    Runtime runtime;
    runtime.SetMaxFixedStepsPerFrame(8);
    auto* s = GameObject::Create("stepper")->AddComponent<Stepper>();
    runtime.Step(1.0f);  // fifty steps due at 0.02 s
    EXPECT_EQ(s->steps, 8);
    runtime.Step(1.0f / 60.0f);  // the dropped backlog does not come back
    EXPECT_LE(s->steps, 9);
    runtime.StepFrames(60, 1.0f / 60.0f);  // then one second of frames is fifty steps again
    EXPECT_NEAR(s->steps - 9, 50, 1);
}

struct UsesService : Component {
    int* seen = nullptr;
    Container* container = nullptr;
    void OnDestroy() override {
        // Still there while the scene's objects go.
        if (int* value = container ? container->TryResolve<int>() : nullptr) *seen = *value;
    }
};

TEST(FrameLoop, ASceneKeepsItsResourcesUntilItsLastObjectIsGone) {
    Runtime runtime;
    std::weak_ptr<Container> watch;
    int seenAtDestroy = 0;
    runtime.scenes().Register("A", [&](Scene& scene) {
        auto container = std::make_shared<Container>();
        container->BindSingle<int>([](Container&) { return std::make_shared<int>(42); });
        scene.KeepUntilUnloaded(container);
        watch = container;
        auto* user = GameObject::Create("user", &scene)->AddComponent<UsesService>();
        user->container = container.get();
        user->seen = &seenAtDestroy;
    });
    runtime.scenes().Register("B", [](Scene&) {});
    runtime.scenes().LoadScene("A");
    runtime.Step(1.0f / 60.0f);
    ASSERT_FALSE(watch.expired());
    runtime.scenes().LoadScene("B");
    runtime.Step(1.0f / 60.0f);
    // A replaced scene's objects are freed in the frames after it goes, the resources after them.
    runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(seenAtDestroy, 42);
}

}  // namespace
