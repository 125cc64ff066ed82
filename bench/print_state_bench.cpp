// A headless frame of the game scene while the print machine prints, with the largest print bale
// the configuration allows, a finger held on the screen and every engine system the game runs
// (platform, input, physics, audio, rendering, UI). When a bale is done the state is entered
// again with the clock stopped, so every timed frame is a printing frame. Reports time and heap
// allocations per timed frame, and the share of timed frames with slices still to feed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "config/ClientEnvironment.h"
#include "config/ConfigData.h"
#include "config/GameConfigManager.h"
#include "config/GameRules.h"
#include "content/game/LevelFlowInstaller.h"
#include "content/money/MoneyKinds.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiSystem.h"
#include "hud/GameView.h"
#include "input/TouchInteractor.h"
#include "level/BaleLimits.h"
#include "level/GameManager.h"
#include "level/LevelConfigManager.h"
#include "level/LevelManager.h"
#include "level/MoneyObject.h"
#include "level/SortBale.h"
#include "mechanics/print/PrintMachineController.h"
#include "services/ads/AdManager.h"
#include "userdata/UserDataManager.h"

#include "AllocationCounter.h"

namespace {

// Builds the set of prefabs that InstallLevelFlow receives. Each builder runs on the game object
// it is handed and adds the components that object needs. The meshes are made once here and
// captured by value, so they live on in the builders after this function returns and the notes
// built from one prefab share one mesh.
Game::Installers::LevelFlowContent Content() {
    Game::Installers::LevelFlowContent c;
    auto noteMesh = engine::Mesh::Box({1.0f, 0.02f, 0.4f});
    auto edgeMesh = engine::Mesh::Box({0.1f, 0.02f, 0.4f});
    c.Money = {"Money", [noteMesh](engine::GameObject& go) {
                   go.AddComponent<engine::MeshFilter>()->SetMesh(noteMesh);
                   go.AddComponent<engine::MeshRenderer>();
                   go.AddComponent<Game::GameObjects::MoneyObject>();
                   go.AddComponent<engine::Rigidbody>()->SetKinematic(true);
                   engine::CreateChild(go.transform(), "Watermark")->AddComponent<engine::SpriteRenderer>();
                   // Halves the note along x: the 1.0 wide mesh ends up 0.5 wide, while the edge
                   // piece keeps its 0.1.
                   go.transform().SetLocalScale({0.5f, 1.0f, 1.0f});
               }};
    c.MoneyEdge = {"MoneyEdge", [edgeMesh](engine::GameObject& go) {
                       go.AddComponent<engine::MeshFilter>()->SetMesh(edgeMesh);
                       go.AddComponent<engine::MeshRenderer>();
                       go.AddComponent<Game::GameObjects::MoneyObject>();
                   }};
    // This builder and the next two add nothing, so these objects start out without a mesh or a
    // script of their own.
    c.Cutter = {"Cutter", [](engine::GameObject&) {}};
    c.Bale = {"Bale", [](engine::GameObject&) {}};
    c.Slice = {"Slice", [](engine::GameObject&) {}};
    c.SortBale = {"SortBale", [](engine::GameObject& go) { go.AddComponent<Game::GameObjects::SortBale>(); }};
    return c;
}

void BM_PrintStateFrame(benchmark::State& state) {
    // A fixed seed gives each call of this function the same random sequence, so runs stay
    // comparable.
    engine::Random::InitState(1);
    // The rules are static and outlive a single call. The library may call this function several
    // times while it looks for an iteration count, so each call starts from the defaults.
    Game::Config::GameRules::Reset();
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string
    // that ends with them.
    std::string tmpl = (std::filesystem::temp_directory_path() / "mintline_bench_XXXXXX").string();
    std::string dataDir = mkdtemp(tmpl.data()) ? tmpl : std::string(".");
    {
        // This block ends the life of the scene before the static rules are reset below. Runtime
        // is declared first and so is destroyed last, after the systems and containers that follow
        // it.
        engine::Runtime runtime;
        engine::PlatformSystem platform;
        engine::InputSystem input;
        engine::PhysicsWorld physics;
        engine::AudioSystem audio(engine::AudioSystem::Device::Null);
        engine::RenderSystem render(nullptr);
        engine::ui::UiSystem ui;
        render.AddUiLayer(&ui);
        auto* env = engine::GameObject::Create("Env")->AddComponent<Helpers::Config::ClientEnvironment>();
        Game::User::UserDataManager user(*env, dataDir);
        user.OnInitialize();
        Helpers::Ads::AdManager ads;
        engine::Container app;
        // The containers get plain pointers to locals of this function. Those locals are declared
        // before the containers and therefore outlive them.
        app.BindInstance<Game::User::UserDataManager>(&user);
        app.BindInstance<Helpers::Ads::AdManager>(&ads);

        // The configuration's most notes per slice, from a level with the tallest print bale.
        auto config = Game::Config::ConfigData::Parse(
            Helpers::Config::GameConfigManagerBase::LoadTextResource("Configs/config_development")
                .value_or("{}"));
        // If the text resource is absent, the parser gets an empty JSON object, and these two
        // values are set either way. They must be in place before Initialize reads the
        // configuration.
        config.LevelConfigData.MaxMoneyOnSlice = System::kMaxNotesPerSlice;
        config.LevelConfigData.MoneyOnSliceIncreaseFreq = 1;
        auto* levels = engine::GameObject::Create("Levels")->AddComponent<Game::Config::LevelConfigManager>();
        levels->SetMoneyDatas(Game::Content::MoneyKinds());
        Game::Config::GameRules::LevelDatas = {{31, {2}}};
        levels->Initialize(config, Game::Managers::LevelManager::MechanicDictionary());
        app.BindInstance<Game::Config::LevelConfigManager>(levels);
        // With 30 levels completed the next one is 31, the only level given an entry in LevelDatas
        // above. Both are set before the level flow is installed, and the state check further down
        // confirms that the print state was reached.
        user.Progress->CompletedLevel = 30;

        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();

        engine::Container scene(&app);
        auto* touch = engine::GameObject::Create("TouchSystem")->AddComponent<TouchSystem::TouchInteractor>();
        scene.BindInstance<TouchSystem::TouchInteractor>(touch);
        auto* root = engine::GameObject::Create("GameScene");
        Game::Installers::InstallLevelFlow(scene, *root, Content());
        // Switched off before the first step, because the frames below report a held touch again
        // and again.
        scene.Resolve<Game::Controllers::PrintMachineController>().EndOnTouch = false;
        // One frame passes before the tap, so the scene has been stepped once when the start is
        // requested.
        runtime.Step(1.0f / 60.0f);
        scene.Resolve<Game::Views::GameView>().TapedToStart();
        runtime.StepFrames(180);  // camera flight over, every list at its working size

        auto& level = scene.Resolve<Game::Managers::LevelManager>();
        auto& game = scene.Resolve<Game::Managers::GameManager>();
        // Timing any other state would give plausible but meaningless numbers. SkipWithError only
        // marks the run as failed and does not leave the function, hence the return.
        if (level.LevelState != System::LevelStates::OnPrintMachineState) {
            state.SkipWithError("the level is not in the print state");
            return;
        }
        engine::Touch held;
        held.phase = engine::TouchPhase::Stationary;
        held.position = {540, 900};
        // One second of untimed frames with the same touch as the timed loop. Phase and position
        // never change, so one Touch value serves for all frames.
        for (int i = 0; i < 60; ++i) {
            game.OnTouchStationary(held);
            runtime.Step(1.0f / 60.0f);
        }

        auto& print = scene.Resolve<Game::Controllers::PrintMachineController>();
        // Frames after the last feed while the last slice still travels to the stack.
        constexpr int kSettleFrames = 40;
        int settled = 0;
        uint64_t allocs = 0;
        int64_t frames = 0, printing = 0, restarts = 0;
        for (auto _ : state) {
            // The counter grows only while no slices are left. Frames 1 to 40 after the last feed
            // are still timed; on the next pass it reaches 41, which exceeds 40, and a new bale
            // starts before that pass times its frame.
            if (print.SlicesLeft() == 0 && ++settled > kSettleFrames) {
                state.PauseTiming();
                level.StartPrintMachineState();
                // These steps run with the clock stopped and before the allocation count is
                // sampled, so restarting a bale adds to neither the time, the allocations nor the
                // frame count.
                for (int i = 0; i < 5; ++i) runtime.Step(1.0f / 60.0f);
                settled = 0;
                ++restarts;
                state.ResumeTiming();
            }
            // Sampled before the step, so the frame that feeds the last slice still counts as a
            // printing frame.
            printing += print.SlicesLeft() > 0 ? 1 : 0;
            // The difference of two readings covers just the touch call and the step, and leaves
            // out the bookkeeping of this loop.
            const uint64_t a0 = bench::Allocations();
            game.OnTouchStationary(held);
            runtime.Step(1.0f / 60.0f);
            allocs += bench::Allocations() - a0;
            ++frames;
        }
        render.RemoveUiLayer(&ui);
        // The cast comes before the division, so 3 allocations in 600 frames report 0.005 and not
        // 0. With no frames the result is 0 instead of a division by zero.
        state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0.0;
        state.counters["printing_share"] = frames ? static_cast<double>(printing) / frames : 0.0;
        // The first bale was already in place before the loop, so it is added to the restarts.
        state.counters["bales"] = static_cast<double>(restarts + 1);
        // Notes and slices are the list sizes at the end of the run, not averages over it.
        state.counters["notes"] = static_cast<double>(level.AllMoneyObject().size());
        state.counters["slices"] = static_cast<double>(level.AllSliceObject().size());
    }
    Game::Config::GameRules::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_PrintStateFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
