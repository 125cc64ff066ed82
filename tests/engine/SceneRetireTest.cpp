#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"

using namespace engine;

namespace {

/// Counts what happens to the objects of the big scene.
struct Counts {
    int updates = 0;
    int destroyed = 0;  // OnDestroy calls
    int freed = 0;      // destructors
};

struct Piece : Component {
    Counts* counts = nullptr;
    void Update() override { ++counts->updates; }
    void OnDestroy() override { ++counts->destroyed; }
    ~Piece() override { ++counts->freed; }
};

constexpr int kPieces = 1000;  // several frames' worth of freeing

/// "Big" holds kPieces pieces in a two-level hierarchy; "Small" one plain object. The big scene
/// keeps a resource that checks every piece is gone when it is released.
struct Fixture {
    Fixture() {
        SceneManager& scenes = runtime.scenes();
        scenes.Register("Big", [this](Scene& scene) {
            ++builds;
            GameObject* root = GameObject::Create("BigRoot");
            for (int i = 0; i < kPieces; ++i) {
                GameObject* go = i % 10 == 0 ? GameObject::Create("Group" + std::to_string(i))
                                             : CreateChild(root->transform(), "Piece" + std::to_string(i));
                go->AddComponent<Piece>()->counts = &counts;
            }
            const int total = kPieces;
            scene.KeepUntilUnloaded(std::shared_ptr<void>(nullptr, [this, total](void*) {
                keptReleasedWithAllFreed = counts.freed >= total * builds;
            }));
        });
        scenes.Register("Small", [](Scene&) { GameObject::Create("SmallRoot"); });
        // The same pieces built ahead in a part of their own, so a held load has them.
        scenes.RegisterInSteps("BigAhead", [this](Scene&) {
            return std::vector<SceneStep>{[this] {
                                              for (int i = 0; i < kPieces; ++i)
                                                  GameObject::Create("P")->AddComponent<Piece>()->counts =
                                                      &counts;
                                          },
                                          [] {}};
        });
    }
    void Frames(int n) { runtime.StepFrames(n); }

    Counts counts;  // outlives the runtime, whose end frees what writes to it
    int builds = 0;
    bool keptReleasedWithAllFreed = false;
    Runtime runtime;
};

}  // namespace

TEST(SceneRetireTest, AReplacedSceneEndsAtOnceAndIsFreedOverTheNextFrames) {
    Fixture f;
    f.runtime.scenes().LoadScene("Big");
    f.Frames(2);
    ASSERT_GT(f.counts.updates, 0);
    Ref<GameObject> oldRoot = GameObject::Find("BigRoot");
    Ref<Piece> oldPiece = FindObjectOfType<Piece>();
    bool tweenDone = false;
    tween::Float(
        0.0f, 1.0f, 0.5f, [](float) {}, oldPiece.Get())
        .OnComplete([&] { tweenDone = true; });

    f.runtime.scenes().LoadScene("Small");
    f.Frames(1);
    // Ended in the frame it was replaced: every OnDestroy ran, every handle reads null, and
    // nothing of it is found, though little or none of it is freed yet.
    EXPECT_EQ(f.counts.destroyed, kPieces);
    EXPECT_EQ(f.counts.freed, 0);
    EXPECT_FALSE(oldRoot);
    EXPECT_FALSE(oldPiece);
    EXPECT_EQ(GameObject::Find("BigRoot"), nullptr);
    EXPECT_EQ(FindObjectOfType<Piece>(true), nullptr);
    EXPECT_EQ(f.runtime.scenes().retiringObjectCount(), static_cast<size_t>(kPieces + 1));

    const int updatesAtSwap = f.counts.updates;
    size_t left = f.runtime.scenes().retiringObjectCount();
    int frames = 0;
    while (left > 0 && frames < 100) {
        f.Frames(1);
        ++frames;
        const size_t now = f.runtime.scenes().retiringObjectCount();
        EXPECT_LT(now, left) << "frame " << frames;
        left = now;
    }
    EXPECT_GT(frames, 1);  // spread out, not all in one frame
    EXPECT_EQ(f.counts.freed, kPieces);
    EXPECT_TRUE(f.keptReleasedWithAllFreed);
    EXPECT_EQ(f.counts.updates, updatesAtSwap);
    f.Frames(40);
    EXPECT_FALSE(tweenDone);  // its target went with the scene
    EXPECT_NE(GameObject::Find("SmallRoot"), nullptr);
}

TEST(SceneRetireTest, ASceneReloadedWhileItsOldCopyRetiresIsWhole) {
    Fixture f;
    SceneManager& scenes = f.runtime.scenes();
    scenes.LoadScene("Big");
    f.Frames(2);
    // Big, Small, Big again, a frame apart: two copies of Big retire behind the third.
    scenes.LoadScene("Small");
    f.Frames(1);
    scenes.LoadScene("Big");
    f.Frames(1);
    scenes.LoadSceneAsync("Big");
    f.Frames(3);
    EXPECT_EQ(f.counts.destroyed, 2 * kPieces);
    EXPECT_GT(scenes.retiringObjectCount(), 0u);
    EXPECT_EQ(FindObjectsOfType<Piece>(true).size(), static_cast<size_t>(kPieces));
    EXPECT_EQ(GameObject::Find("BigRoot")->transform().childCount(), kPieces - kPieces / 10);
    const int updates = f.counts.updates;
    f.Frames(1);
    EXPECT_EQ(f.counts.updates - updates, kPieces);  // the shown copy alone runs
    f.Frames(20);
    EXPECT_EQ(scenes.retiringObjectCount(), 0u);
    EXPECT_EQ(f.counts.freed, 2 * kPieces);
    EXPECT_EQ(FindObjectsOfType<Piece>(true).size(), static_cast<size_t>(kPieces));
}

TEST(SceneRetireTest, UnloadingCancellingOrEndingTheRunMidRetireFreesEverythingOnce) {
    {
        Fixture f;
        f.runtime.scenes().LoadScene("Big");
        f.Frames(2);
        f.runtime.scenes().LoadScene("Small");
        f.Frames(2);
        ASSERT_GT(f.runtime.scenes().retiringObjectCount(), 0u);
        f.runtime.scenes().UnloadAll();
        EXPECT_EQ(f.runtime.scenes().retiringObjectCount(), 0u);
        EXPECT_EQ(f.counts.freed, kPieces);
        EXPECT_TRUE(f.keptReleasedWithAllFreed);
        EXPECT_EQ(f.counts.destroyed, kPieces);
    }
    {
        // A held load of Big, built and then cancelled, retires the same way; then the run ends.
        Fixture f;
        f.runtime.scenes().LoadScene("Small");
        f.Frames(1);
        auto op = f.runtime.scenes().LoadSceneAsync("BigAhead");
        op->allowSceneActivation = false;
        f.Frames(2);
        ASSERT_TRUE(f.runtime.scenes().CancelLoad(op));
        EXPECT_EQ(f.counts.destroyed, 0);  // it never woke
        EXPECT_EQ(FindObjectOfType<Piece>(true), nullptr);
        f.Frames(1);
        EXPECT_GT(f.counts.freed, 0);
        EXPECT_LT(f.counts.freed, kPieces);
    }
    Counts counts;
    {
        Runtime runtime;
        runtime.scenes().Register("Big", [&counts](Scene&) {
            for (int i = 0; i < kPieces; ++i)
                GameObject::Create("P")->AddComponent<Piece>()->counts = &counts;
        });
        runtime.scenes().Register("Small", [](Scene&) {});
        runtime.scenes().LoadScene("Big");
        runtime.StepFrames(2);
        runtime.scenes().LoadScene("Small");
        runtime.StepFrames(2);
    }
    EXPECT_EQ(counts.freed, kPieces);
}
