/*
 * Checks that scenes can be registered, loaded at once or asynchronously, and swapped. The fixture
 * registers two scenes, each building one object that counts its OnDestroy. Tests request a load,
 * step the runtime so that it takes effect, then look objects up by name to see which scene is
 * present.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
struct Marker : Component {
    // Shared by all instances and kept between tests in one process, so SetUp has to zero it.
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Marker::destroyed = 0;
        auto& scenes = runtime.scenes();
        // Registration order gives the build index: Splash is 0 and Game is 1, which the tests
        // rely on when they load by number.
        scenes.Register("Splash", [](Scene&) { GameObject::Create("Logo")->AddComponent<Marker>(); });
        scenes.Register("Game", [](Scene&) { GameObject::Create("Board")->AddComponent<Marker>(); });
    }
    Runtime runtime;
};
}  // namespace

TEST_F(SceneTest, RegistryKnowsNamesAndBuildPositions) {
    auto& scenes = runtime.scenes();
    EXPECT_EQ(scenes.IndexOf("Game"), 1);
    EXPECT_EQ(scenes.NameOf(0), "Splash");
    EXPECT_EQ(scenes.NameOf(7), "");
    EXPECT_FALSE(scenes.LoadScene("Nowhere"));
    EXPECT_FALSE(scenes.LoadScene(9));
}

TEST_F(SceneTest, SingleLoadReplacesEverythingButSurvivors) {
    auto& scenes = runtime.scenes();
    ASSERT_TRUE(scenes.LoadScene("Splash"));
    runtime.Step(1.0f / 60);
    ASSERT_NE(GameObject::Find("Logo"), nullptr);
    GameObject* keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);

    ASSERT_TRUE(scenes.LoadScene(1));
    runtime.Step(1.0f / 60);
    EXPECT_EQ(scenes.GetActiveScene()->name(), "Game");
    EXPECT_EQ(GameObject::Find("Logo"), nullptr);
    EXPECT_NE(GameObject::Find("Board"), nullptr);
    // Comparing pointers shows that the same object survived, not merely one with the same name.
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    // The new scene's Board has a Marker too, but it is still alive and adds nothing to the count.
    EXPECT_EQ(Marker::destroyed, 1);  // the splash's marker got its OnDestroy
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndWaitsForActivation) {
    auto op = runtime.scenes().LoadSceneAsync("Game");
    ASSERT_TRUE(op);
    // Set before the first step, since a load free to activate could finish during the loop.
    op->allowSceneActivation = false;
    // Starts below any valid progress, so the first comparison passes even at 0.
    float last = -1.0f;
    for (int i = 0; i < 10; ++i) {
        runtime.Step(1.0f / 60);
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(GameObject::Find("Board"), nullptr);

    int completions = 0;
    op->completed += [&] { ++completions; };
    op->allowSceneActivation = true;
    runtime.Step(1.0f / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_NE(GameObject::Find("Board"), nullptr);
}

TEST_F(SceneTest, SceneLoadedIsRaisedAfterObjectsAwake) {
    struct Flag : Component {
        bool awake = false;
        void Awake() override { awake = true; }
    };
    runtime.scenes().Register("Flagged", [](Scene&) { GameObject::Create("F")->AddComponent<Flag>(); });
    bool sawAwake = false;
    // Runs during the step below. Were the event raised before Awake, the flag would still be
    // false and `sawAwake` would stay false.
    runtime.scenes().sceneLoaded +=
        [&](Scene& s) { sawAwake = s.name() == "Flagged" && FindObjectOfType<Flag>()->awake; };
    runtime.scenes().LoadScene("Flagged");
    runtime.Step(1.0f / 60);
    EXPECT_TRUE(sawAwake);
}
