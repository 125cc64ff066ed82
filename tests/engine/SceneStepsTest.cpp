#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "input/TouchInteractor.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

/// Writes its object's name and each lifetime call it gets into a shared log.
struct Probe : Component {
    Log* log = nullptr;
    void Awake() override { Write("awake"); }
    void Start() override { Write("start"); }
    void Update() override { Write("update"); }
    void OnDestroy() override { Write("destroy"); }
    void Write(const char* what) {
        if (log) log->push_back(gameObject().name() + " " + what);
    }
};

void Made(const std::string& name, Log& log) {
    GameObject::Create(name)->AddComponent<Probe>()->log = &log;
}

bool Has(const Log& log, const std::string& entry) {
    for (const std::string& e : log)
        if (e == entry) return true;
    return false;
}

/// "Old" holds one probe; "Built" is built in `parts` parts, each adding a probe named after it.
struct Scenes {
    explicit Scenes(int parts = 3) {
        SceneManager& scenes = runtime.scenes();
        scenes.Register("Old", [this](Scene&) { Made("Old", log); });
        scenes.RegisterInSteps("Built", [this, parts](Scene&) {
            std::vector<SceneStep> steps;
            for (int i = 0; i < parts; ++i)
                steps.push_back([this, i] {
                    // Each part sees its own scene's objects, never the scene on screen.
                    if (GameObject::Find("Old")) log.push_back("saw old");
                    if (i > 0 && !GameObject::Find("Part" + std::to_string(i - 1)))
                        log.push_back("lost part");
                    log.push_back("built Part" + std::to_string(i));
                    Made("Part" + std::to_string(i), log);
                });
            return steps;
        });
        scenes.LoadScene("Old");
        runtime.StepFrames(2);  // loaded, then started
        log.clear();
    }
    Log log;  // outlives the runtime, whose end destroys what writes to it
    Runtime runtime;
};

}  // namespace

TEST(SceneStepsTest, AHeldLoadBuildsAPartAFrameBehindTheSceneOnScreenAndTheSceneWakesWhole) {
    Scenes s;
    auto op = s.runtime.scenes().LoadSceneAsync("Built");
    op->allowSceneActivation = false;
    int loaded = 0;
    s.runtime.scenes().sceneLoaded += [&](Scene& scene) {
        ++loaded;
        for (const char* part : {"Part0", "Part1", "Part2"})
            if (!GameObject::Find(part)) s.log.push_back(std::string("missing ") + part);
        EXPECT_EQ(scene.name(), "Built");
    };
    const Log frames[] = {{"Old update", "built Part0"}, {"Old update", "built Part1"}, {"Old update"}};
    for (const Log& expected : frames) {
        s.runtime.Step(1.0f / 60);
        EXPECT_TRUE(s.runtime.scenes().isBuildingScene());
        EXPECT_FALSE(op->isDone);
        // The old scene is the one loaded and running; nothing of the new one is found or woken.
        EXPECT_NE(GameObject::Find("Old"), nullptr);
        EXPECT_EQ(GameObject::Find("Part0"), nullptr);
        EXPECT_EQ(s.runtime.scenes().GetActiveScene()->name(), "Old");
        EXPECT_EQ(s.log, expected);
        s.log.clear();
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);  // only the last part is left
    op->allowSceneActivation = true;
    s.runtime.Step(1.0f / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(s.runtime.scenes().isBuildingScene());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(s.runtime.scenes().GetActiveScene()->name(), "Built");
    // The old scene goes before the last part runs; the new one wakes in the order it was made.
    EXPECT_EQ(s.log,
              (Log{"Old update", "Old destroy", "built Part2", "Part0 awake", "Part1 awake", "Part2 awake"}));
    s.log.clear();
    s.runtime.Step(1.0f / 60);
    EXPECT_EQ(s.log, (Log{"Part0 start", "Part1 start", "Part2 start", "Part0 update", "Part1 update",
                          "Part2 update"}));
}

TEST(SceneStepsTest, ALoadShowsOnTheSameFrameHoweverManyPartsAndAtOnceLoadsRunEveryPart) {
    for (int parts : {1, 2, 3, 6}) {
        Scenes s(parts);
        auto op = s.runtime.scenes().LoadSceneAsync("Built");
        s.runtime.Step(1.0f / 60);
        // Every part but the last in the loading frame, the last as it shows.
        Log built;
        for (int i = 0; i + 1 < parts; ++i) built.push_back("built Part" + std::to_string(i));
        Log expected{"Old update"};
        expected.insert(expected.end(), built.begin(), built.end());
        EXPECT_EQ(s.log, expected) << parts << " parts";
        EXPECT_FALSE(op->isDone) << parts << " parts";
        s.runtime.Step(1.0f / 60);
        EXPECT_TRUE(op->isDone) << parts << " parts";
        EXPECT_NE(GameObject::Find("Part" + std::to_string(parts - 1)), nullptr) << parts << " parts";
        EXPECT_FALSE(Has(s.log, "saw old") || Has(s.log, "lost part")) << parts << " parts";

        s.runtime.scenes().LoadScene("Old");
        s.runtime.Step(1.0f / 60);
        s.log.clear();
        s.runtime.scenes().LoadScene("Built");
        s.runtime.Step(1.0f / 60);
        EXPECT_EQ(s.runtime.scenes().GetActiveScene()->name(), "Built");
        EXPECT_NE(GameObject::Find("Part" + std::to_string(parts - 1)), nullptr) << parts << " parts";
        EXPECT_FALSE(Has(s.log, "saw old") || Has(s.log, "lost part")) << parts << " parts";
    }
}

TEST(SceneStepsTest, UnloadingOrEndingTheRunMidBuildWakesAndDestroysNothingHalfBuilt) {
    {
        Scenes s;
        auto op = s.runtime.scenes().LoadSceneAsync("Built");
        op->allowSceneActivation = false;
        s.runtime.Step(1.0f / 60);
        s.runtime.scenes().UnloadAll();
        EXPECT_FALSE(s.runtime.scenes().isBuildingScene());
        EXPECT_TRUE(op->dropped);
        EXPECT_FALSE(op->isDone);
        EXPECT_EQ(s.log, (Log{"Old update", "built Part0", "Old destroy"}));
        // The runtime goes on, and a later load builds afresh.
        s.log.clear();
        auto again = s.runtime.scenes().LoadSceneAsync("Built");
        for (int i = 0; i < 2; ++i) s.runtime.Step(1.0f / 60);
        EXPECT_TRUE(again->isDone);
        EXPECT_EQ(s.log, (Log{"built Part0", "built Part1", "built Part2", "Part0 awake", "Part1 awake",
                              "Part2 awake"}));

        // A held load cancelled mid-build leaves the scene on screen as it was.
        s.log.clear();
        GameObject* shown = GameObject::Find("Part0");
        auto held = s.runtime.scenes().LoadSceneAsync("Built");
        held->allowSceneActivation = false;
        s.runtime.Step(1.0f / 60);
        EXPECT_TRUE(Has(s.log, "built Part0"));
        EXPECT_TRUE(s.runtime.scenes().CancelLoad(held));
        EXPECT_FALSE(s.runtime.scenes().CancelLoad(held));
        EXPECT_TRUE(held->dropped);
        s.runtime.Step(1.0f / 60);
        EXPECT_EQ(GameObject::Find("Part0"), shown);
        for (const std::string& e : s.log)
            EXPECT_TRUE(e.find("awake") == std::string::npos && e.find("destroy") == std::string::npos) << e;
    }
    Log log;
    {
        Runtime runtime;
        runtime.scenes().RegisterInSteps("Built", [&log](Scene&) {
            return std::vector<SceneStep>{[&log] { Made("Part0", log); }, [&log] { Made("Part1", log); }};
        });
        runtime.scenes().LoadSceneAsync("Built");
        runtime.Step(1.0f / 60);
    }
    EXPECT_TRUE(log.empty());

    // A part that asks for another load while it runs: that load waits its turn.
    Runtime runtime;
    runtime.scenes().Register("Plain", [](Scene&) { GameObject::Create("Plain"); });
    runtime.scenes().RegisterInSteps("Queues", [](Scene&) {
        return std::vector<SceneStep>{[] { Runtime::Get().scenes().LoadSceneAsync("Plain"); },
                                      [] { GameObject::Create("Queued"); }};
    });
    auto op = runtime.scenes().LoadSceneAsync("Queues");
    for (int i = 0; i < 2; ++i) runtime.Step(1.0f / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(GameObject::Find("Queued"), nullptr);
    for (int i = 0; i < 2; ++i) runtime.Step(1.0f / 60);
    EXPECT_EQ(runtime.scenes().GetActiveScene()->name(), "Plain");
}

TEST(SceneStepsTest, TouchesDuringABuildReachOnlyTheSceneOnScreen) {
    Screen::Reset();
    Log log;
    Runtime runtime;
    InputSystem input;
    auto touchSource = [&log](const char* name) {
        auto* touch = GameObject::Create(name)->AddComponent<TouchSystem::TouchInteractor>();
        std::string who = name;
        touch->OnTouchBeginEvent += [&log, who](const Touch&) { log.push_back(who + " began"); };
    };
    runtime.scenes().Register("Old", [&](Scene&) { touchSource("OldTouch"); });
    runtime.scenes().RegisterInSteps("Built", [&](Scene&) {
        return std::vector<SceneStep>{[&] { touchSource("NewTouch"); }, [] {}};
    });
    runtime.scenes().LoadScene("Old");
    runtime.Step(1.0f / 60);
    auto op = runtime.scenes().LoadSceneAsync("Built");
    op->allowSceneActivation = false;
    runtime.Step(1.0f / 60);  // the touch source is built at this frame's end

    ScriptedInput script;
    script.Tap(0, {100.0f, 200.0f}).Tap(2, {100.0f, 200.0f}).Tap(5, {100.0f, 200.0f});
    ASSERT_TRUE(script.Start());
    for (int i = 0; i < 7; ++i) {
        if (i == 2) op->allowSceneActivation = true;  // shown at the end of the frame of the second tap
        runtime.Step(1.0f / 60);
    }
    // Two taps while the new scene was building (the second in the frame it was shown), one after.
    EXPECT_EQ(log, (Log{"OldTouch began", "OldTouch began", "NewTouch began"}));
}
