// A headless frame of the real game scene in the sort state while a finger glides a bundle over
// the desk (physics, triggers, UI and the flow all running). Reports time and heap allocations
// per frame once warm.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "config/GameRules.h"
#include "content/game/GameInstaller.h"
#include "content/scenes/StartupScenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "feedback/HapticManager.h"
#include "hud/GameView.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "mechanics/sort/SortMachineController.h"
#include "scenes/StartupSettings.h"
#include "scenes/TavoSceneManager.h"
#include "sdk/testing/FakeSdks.h"

#include "AllocationCounter.h"

namespace {

/// Argument 1: the finger glides the held bundle every frame; 0: it holds still (the scene's own
/// cost, for comparison).
void BM_SortStateGlideFrame(benchmark::State& state) {
    constexpr float kFrame = 1.0f / 60.0f;
    const bool glide = state.range(0) != 0;
    std::string tmpl = (std::filesystem::temp_directory_path() / "mintline_sortbench_XXXXXX").string();
    // mkdtemp replaces the X's inside tmpl's own buffer, so after the call tmpl itself holds the
    // name of the new directory.
    std::string dataDir = mkdtemp(tmpl.data()) ? tmpl : std::string(".");
    engine::Platform::SetDataDirectory(dataDir);
    // Set before any scene is built. The touch points further down are pixels of this 540 x 960
    // screen.
    engine::Screen::SetSize(540, 960);
    // A fixed seed starts the random generator from the same state on each call, so runs can be
    // compared.
    engine::Random::InitState(1);
    sdk::Analytics::Set(std::make_shared<sdk::fakes::FakeAnalytics>());
    sdk::Attribution::Set(std::make_shared<sdk::fakes::FakeAttribution>());
    Game::Config::GameRules::Reset();
    Game::Managers::HapticManager::Reset();
    {
        // Locals go in reverse order, so the systems declared below are destroyed before the
        // runtime. The block also closes before the global state is reset at the end.
        engine::Runtime runtime;
        runtime.scenes().CreateScene("Boot");
        engine::InputSystem input;
        engine::PhysicsWorld physics;
        engine::AudioSystem audio(engine::AudioSystem::Device::Null);
        engine::ui::UiSystem ui;
        // The shipped start-up from the opening scene, up to the first game scene.
        Game::App::StartupSettings settings;
        settings.DataDirectory = dataDir;
        auto app = std::make_unique<Game::Content::StartupChain>(settings);
        app->Start(runtime.scenes(), SceneUtils::SceneName(SceneUtils::TavoScene::Opening));
        // Steps until the first game scene has set MainContainer, giving up after 600 frames,
        // which is 10 s of game time.
        for (int i = 0; i < 600 && !Game::Installers::GameInstaller::MainContainer; ++i)
            runtime.StepFrames(1, kFrame);
        // Start-up has already run, so the plans are replaced here and the game scene is loaded
        // again below to be built with this single entry, whose one code is 7.
        Game::Config::GameRules::LevelDatas = {{1, {7}}};
        runtime.scenes().LoadScene(SceneUtils::SceneName(SceneUtils::TavoScene::Game));
        runtime.StepFrames(2, kFrame);
        // Fetched after the reload, because a pointer kept from the loop above would belong to the
        // earlier scene.
        engine::Container* c = Game::Installers::GameInstaller::MainContainer;
        if (!c) {
            state.SkipWithError("the game scene did not load");
            return;
        }
        auto& level = c->Resolve<Game::Managers::LevelManager>();
        auto& game = c->Resolve<Game::Managers::GameManager>();
        auto& sort = c->Resolve<Game::Controllers::SortMachineController>();
        // The library picks the number of measured frames, so the sort state must not end part-way
        // through them.
        sort.EndWhenSorted = false;
        c->Resolve<Game::Views::GameView>().TapedToStart();
        runtime.StepFrames(120, kFrame);  // the camera's flight, the bundles settled
        if (level.LevelState != System::LevelStates::OnSortMachineState) {
            state.SkipWithError("the level is not in the sort state");
            return;
        }

        engine::Camera* camera = engine::Camera::main();
        engine::Touch touch;
        // Presses at each bale's projected position until one press leaves a bale held. A press
        // that picks nothing moves on to the next.
        for (auto& ref : sort.AllSortBales) {
            const glm::vec3 p = camera->WorldToScreenPoint(ref->transform().position());
            touch.position = {p.x, p.y};
            touch.phase = engine::TouchPhase::Began;
            game.OnTouchBegin(touch);
            if (sort.HeldBale()) break;
        }
        if (!sort.HeldBale()) {
            state.SkipWithError("no bundle could be picked");
            return;
        }
        // Back and forth across the desk, over the boxes and away again.
        const glm::vec2 a{120.0f, 420.0f}, b{420.0f, 560.0f};
        touch.phase = engine::TouchPhase::Moved;
        int i = 0;
        // Warms up for 120 frames, four sweeps of 30. Even sweeps run from b to a, odd ones back:
        // i = 0 gives (420, 560), i = 15 the midpoint (270, 490), i = 30 gives a. The measured
        // loop carries on from i = 120, again at b, so the path has no jump.
        for (; i < 120; ++i) {
            touch.position =
                (i / 30) % 2 ? a + (b - a) * ((i % 30) / 30.0f) : b + (a - b) * ((i % 30) / 30.0f);
            game.OnTouchMoved(touch);
            runtime.Step(kFrame);
        }

        // Read after the warm-up, so what loading and the first sweeps allocated is not counted.
        uint64_t allocsBefore = bench::Allocations();
        int64_t frames = 0;
        for (auto _ : state) {
            touch.position =
                (i / 30) % 2 ? a + (b - a) * ((i % 30) / 30.0f) : b + (a - b) * ((i % 30) / 30.0f);
            ++i;
            // The position is worked out in both modes, so the two runs differ by this call alone.
            if (glide) game.OnTouchMoved(touch);
            runtime.Step(kFrame);
            ++frames;
        }
        uint64_t allocs = bench::Allocations() - allocsBefore;
        // The division is done in double: 90 allocations over 60 frames give 1.5, not 1.
        state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0.0;
        state.counters["bales"] = static_cast<double>(sort.AllSortBales.size());
        // A 0 here tells that the bundle was no longer held at the end, so the figures do not
        // describe a carried bundle throughout.
        state.counters["held"] = sort.HeldBale() ? 1.0 : 0.0;
        // The start-up chain goes while the runtime and the systems still exist.
        app.reset();
    }
    // The library may call this function many times, for each argument and while it settles the
    // iteration count, so the global state is put back for the next call.
    Game::Config::GameRules::Reset();
    Game::Managers::HapticManager::Reset();
    sdk::Analytics::Reset();
    sdk::Attribution::Reset();
    engine::Screen::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
// One iteration is one frame, so the reported time is per frame. A 60 Hz frame lasts about 16,667
// microseconds.
BENCHMARK(BM_SortStateGlideFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
