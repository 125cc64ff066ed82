// The cutter under load. BM_CutterStateFrame: a headless frame of the level flow in the cutter
// state, with the tallest and widest bale the configuration allows, while a scripted finger cuts
// it column by column and the pieces fall into the money box (time and heap allocations per
// frame, measured on the level's second bale so every pool and list is warm).
// BM_CutterPiecesFall: one physics step with the whole bale's pieces (40 slices of an edge and
// four notes) awake and falling into the box, through the engine and through a bare Bullet world
// holding the same bodies, side by side in one run.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "config/ClientEnvironment.h"
#include "config/ConfigData.h"
#include "config/GameConfigManager.h"
#include "config/GameRules.h"
#include "content/game/CutterScene.h"
#include "content/game/LevelFlowInstaller.h"
#include "content/game/SceneParts.h"
#include "content/money/MoneyKinds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "hud/GameView.h"
#include "input/TouchInteractor.h"
#include "level/BaleLimits.h"
#include "level/GameManager.h"
#include "level/LevelConfigManager.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "level/MoneyObject.h"
#include "level/SortBale.h"
#include "mechanics/cutter/CutterMachineController.h"
#include "services/ads/AdManager.h"
#include "userdata/UserDataManager.h"

#include "AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;
// Sizes in x, y, z. Notes and edges share thickness and length and differ only in x, so a slice is
// a row of pieces laid side by side along x.
constexpr glm::vec3 kNote{0.42f, 0.03f, 0.9f};
constexpr glm::vec3 kEdge{0.06f, 0.03f, 0.9f};
// Physics step in seconds, shared by both worlds of the falling test; RunBare also derives its
// damping from it.
constexpr float kStep = 0.02f;

// Builds the prefabs the level flow creates its objects from. Each is a name and a function that
// adds components to a new object. The two meshes are made once here and captured, so creating a
// piece does not build another box.
Game::Installers::LevelFlowContent Content() {
    Game::Installers::LevelFlowContent c;
    auto noteMesh = engine::Mesh::Box(kNote);
    auto edgeMesh = engine::Mesh::Box(kEdge);
    // Pieces start kinematic, so gravity does not pull them out of the bale before they are
    // released.
    auto body = [](engine::GameObject& go, glm::vec3 size) {
        auto* rb = go.AddComponent<engine::Rigidbody>();
        rb->SetKinematic(true);
        rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY);
        go.AddComponent<engine::BoxCollider>()->SetSize(size);
    };
    c.Money = {"Money", [noteMesh, body](engine::GameObject& go) {
                   go.AddComponent<engine::MeshFilter>()->SetMesh(noteMesh);
                   go.AddComponent<engine::MeshRenderer>();
                   go.AddComponent<Game::GameObjects::MoneyObject>();
                   body(go, kNote);
                   engine::CreateChild(go.transform(), "Watermark")->AddComponent<engine::SpriteRenderer>();
               }};
    c.MoneyEdge = {"MoneyEdge", [edgeMesh, body](engine::GameObject& go) {
                       go.AddComponent<engine::MeshFilter>()->SetMesh(edgeMesh);
                       go.AddComponent<engine::MeshRenderer>();
                       go.AddComponent<Game::GameObjects::MoneyObject>();
                       body(go, kEdge);
                   }};
    // The cutter, bale and slice prefabs add no components of their own, so these objects bring no
    // meshes or colliders into the measured frame.
    c.Cutter = {"Cutter", [](engine::GameObject&) {}};
    c.Bale = {"Bale", [](engine::GameObject&) {}};
    c.Slice = {"Slice", [](engine::GameObject&) {}};
    c.SortBale = {"SortBale", [](engine::GameObject& go) { go.AddComponent<Game::GameObjects::SortBale>(); }};
    return c;
}

/// A thumb that drags the blade from the top to the bottom whenever it may, one column after another.
struct Finger {
    bool down = false;
    // Performs at most one touch action per frame: begin, then one move per frame, then end once
    // the blade is at the bottom. The next column can start no earlier than the frame after the
    // release, and waits there until CanDrag allows it.
    void Frame(Game::Managers::GameManager& game, Game::Controllers::CutterMachineController& cutter) {
        if (!down) {
            if (!cutter.CanDrag()) return;
            game.OnTouchBegin(engine::Touch{});
            down = true;
            return;
        }
        if (cutter.BladeAtBottom()) {
            game.OnTouchEnded(engine::Touch{});
            down = false;
            return;
        }
        engine::Touch t;
        t.phase = engine::TouchPhase::Moved;
        t.deltaPosition = {0.0f, -60.0f};
        game.OnTouchMoved(t);
    }
};

// Builds the level flow without a window, plays through the first bale untimed, then times the
// same finger on the second. Each setup stage is checked, and a level that is not where it should
// be skips the benchmark instead of reporting figures for another state.
void BM_CutterStateFrame(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    // A fixed seed keeps the engine's random choices the same from run to run.
    engine::Random::InitState(1);
    Game::Config::GameRules::Reset();
    // mkdtemp writes the chosen name over the six X characters, so it needs this writable string,
    // which then holds the directory's real path.
    std::string tmpl = (std::filesystem::temp_directory_path() / "mintline_bench_XXXXXX").string();
    std::string dataDir = mkdtemp(tmpl.data()) ? tmpl : std::string(".");
    {
        // Everything that uses the data directory lives in this inner block and is destroyed
        // before the directory is removed below. The runtime is declared first and so goes last.
        engine::Runtime runtime;
        engine::PhysicsWorld physics;
        auto* env = engine::GameObject::Create("Env")->AddComponent<Helpers::Config::ClientEnvironment>();
        Game::User::UserDataManager user(*env, dataDir);
        user.OnInitialize();
        Helpers::Ads::AdManager ads;
        engine::Container app;
        app.BindInstance<Game::User::UserDataManager>(&user);
        app.BindInstance<Helpers::Ads::AdManager>(&ads);

        // The most notes per slice the bale can hold; the cutter's bale is always 40 slices.
        auto config = Game::Config::ConfigData::Parse(
            Helpers::Config::GameConfigManagerBase::LoadTextResource("Configs/config_development")
                .value_or("{}"));
        // These overrides must come before Initialize is given the config further down.
        config.LevelConfigData.MaxMoneyOnSlice = System::kMaxNotesPerSlice;
        config.LevelConfigData.MoneyOnSliceIncreaseFreq = 1;
        auto* levels = engine::GameObject::Create("Levels")->AddComponent<Game::Config::LevelConfigManager>();
        levels->SetMoneyDatas(Game::Content::MoneyKinds());
        // The key is the level number and the list has one entry per bale. Level 31 matches the 30
        // completed levels set below.
        Game::Config::GameRules::LevelDatas = {
            {31, {3, 3}}};  // the first bale warms up, the second is measured
        levels->Initialize(config, Game::Managers::LevelManager::MechanicDictionary());
        app.BindInstance<Game::Config::LevelConfigManager>(levels);
        user.Progress->CompletedLevel = 30;

        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();

        // Takes the app container as its parent, so the level flow's objects can reach the user
        // data, ads and level config bound there.
        engine::Container scene(&app);
        auto* touch = engine::GameObject::Create("TouchSystem")->AddComponent<TouchSystem::TouchInteractor>();
        scene.BindInstance<TouchSystem::TouchInteractor>(touch);
        auto* root = engine::GameObject::Create("GameScene");
        // The root and camera have to be filled in before BuildCutter receives the parts.
        Game::Content::SceneParts parts;
        parts.root = &root->transform();
        parts.camera = cam->GetComponent<engine::Camera>();
        engine::CreateChild(root->transform(), "CameraMarkers");
        Game::Content::BuildCutter(parts);
        Game::Installers::InstallLevelFlow(scene, *root, Content());
        // One frame runs before the tap that starts the level, and 120 more give the level time to
        // enter its first state, which is checked next.
        runtime.Step(1.0f / 60.0f);
        scene.Resolve<Game::Views::GameView>().TapedToStart();
        runtime.StepFrames(120);

        auto& level = scene.Resolve<Game::Managers::LevelManager>();
        auto& game = scene.Resolve<Game::Managers::GameManager>();
        auto* cutter = level.Registry().FindAs<Game::Controllers::CutterMachineController>(
            System::LevelStates::OnCutterMachineState);
        if (!cutter || level.LevelState != System::LevelStates::OnCutterMachineState) {
            state.SkipWithError("the level is not in the cutter state");
            return;
        }
        // The same finger serves the warm-up and the measured loop, so a drag still in progress
        // carries over with its down flag.
        Finger finger;
        // The first bale, cut through; then the second bale's entry.
        for (int i = 0; i < 1800 && level.OnMechanicsInLevel < 2; ++i) {
            // Bounded to 1,800 frames, 30 seconds of game time, so a level that gets stuck ends in
            // the skip below instead of hanging the run.
            finger.Frame(game, *cutter);
            runtime.Step(1.0f / 60.0f);
        }
        // No finger here: the bale is left to arrive on its own, for at most 300 frames or five
        // seconds. Either loop can run out, hence the check of both conditions after it.
        for (int i = 0; i < 300 && !cutter->IsStateReady; ++i) runtime.Step(1.0f / 60.0f);
        if (level.OnMechanicsInLevel != 2 || !cutter->IsStateReady) {
            state.SkipWithError("the second bale did not arrive");
            return;
        }

        // Read only after the warm-up, so setup and the first bale are left out. This is the count
        // for the whole process, so allocations on other threads during the loop are included.
        uint64_t allocsBefore = bench::Allocations();
        int64_t frames = 0;
        int maxInFlight = 0;
        int maxManifolds = 0, maxPairs = 0;
        for (auto _ : state) {
            finger.Frame(game, *cutter);
            runtime.Step(1.0f / 60.0f);
            ++frames;
            // Pieces released but not yet in the box are the ones still falling: 80 released and
            // 50 in the box make 30. The peak shows how heavy the load became.
            maxInFlight = std::max(maxInFlight, cutter->PiecesReleased() - cutter->PiecesInBox());
            // Manifolds are Bullet's contact records between bodies, while the pairs below only
            // have overlapping bounding boxes. Together they show whether a slow run had more
            // collision work.
            maxManifolds = std::max(maxManifolds, physics.bulletWorld()->getDispatcher()->getNumManifolds());
            maxPairs = std::max(
                maxPairs,
                physics.bulletWorld()->getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs());
        }
        uint64_t allocs = bench::Allocations() - allocsBefore;
        // An average over the measured frames: 900 allocations in 360 frames give 2.5.
        state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0.0;
        state.counters["pieces"] = cutter->PieceCount();
        state.counters["released"] = cutter->PiecesReleased();
        state.counters["cuts"] = cutter->CutsMade();
        state.counters["in_box"] = cutter->PiecesInBox();
        state.counters["manifolds_max"] = maxManifolds;
        state.counters["pairs_max"] = maxPairs;
        // Reads 1 if the level was still in the cutter state at the end. With 0, the averages
        // above include frames of a later state.
        state.counters["still_cutter_state"] = level.LevelState == System::LevelStates::OnCutterMachineState;
    }
    // The level table set above is static and would otherwise carry over into whatever runs next
    // in this process.
    Game::Config::GameRules::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
// Six seconds of play: four columns cut and falling, before the state ends.
BENCHMARK(BM_CutterStateFrame)->Unit(benchmark::kMicrosecond)->Iterations(360);

// ---- the bale's pieces falling, engine against bare Bullet ----------------------------------

constexpr int kSlices = 40, kColumns = 5;  // an edge and four notes
constexpr int kSteps = 100;                // two seconds of falling and settling

glm::vec3 PieceSize(int column) {
    return column == 0 ? kEdge : kNote;
}
// Columns touch along x: the edge is centred at 0.8, the first note at 0.56 and the fourth at
// -0.7. Slices are 0.06 apart but 0.03 thick, leaving a gap between them. The lowest starts at
// 0.9, above the 0.7 walls, and the highest at 3.24.
glm::vec3 PiecePosition(int slice, int column) {
    const float x = column == 0 ? 0.0f : -(kEdge.x * 0.5f + kNote.x * (static_cast<float>(column) - 0.5f));
    return {x + 0.8f, 0.9f + 0.06f * static_cast<float>(slice), 0.0f};
}
// The box: a floor and four walls around the column's landing place.
struct BoxPart {
    glm::vec3 center, size;
};
// The floor's top face is at y = 0, which the fall-through test relies on. Side walls are centred
// at x = ±1.25, so their inner faces are at ±1.2, and the end walls are widened to 2.6 to close
// the corners.
std::vector<BoxPart> BoxParts() {
    const glm::vec3 inner{2.4f, 0.7f, 1.6f};
    const float wall = 0.1f;
    return {{{0.0f, -wall * 0.5f, 0.0f}, {inner.x + 2 * wall, wall, inner.z + 2 * wall}},
            {{-(inner.x + wall) * 0.5f, inner.y * 0.5f, 0.0f}, {wall, inner.y, inner.z}},
            {{(inner.x + wall) * 0.5f, inner.y * 0.5f, 0.0f}, {wall, inner.y, inner.z}},
            {{0.0f, inner.y * 0.5f, -(inner.z + wall) * 0.5f}, {inner.x + 2 * wall, inner.y, wall}},
            {{0.0f, inner.y * 0.5f, (inner.z + wall) * 0.5f}, {inner.x + 2 * wall, inner.y, wall}}};
}
// Four strengths in turn, from 0.5 to 1.25. With five pieces per slice, a column gets a different
// push on each successive slice (the edges 0.5, 0.75, 1.0, 1.25), so stacked pieces do not all
// move alike.
float Push(int i) {
    return 0.5f + 0.25f * static_cast<float>(i % 4);
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Drops all 200 pieces through the engine and returns the seconds spent in the timed steps alone.
// The number of pieces that ended under the floor goes to below.
double RunEngine(int& below) {
    engine::Runtime runtime;
    engine::PhysicsWorld world;
    for (const BoxPart& p : BoxParts()) {
        auto* go = engine::GameObject::Create("Wall");
        go->transform().SetPosition(p.center);
        go->AddComponent<engine::BoxCollider>()->SetSize(p.size);
    }
    std::vector<engine::Rigidbody*> pieces;
    for (int s = 0; s < kSlices; ++s)
        for (int c = 0; c < kColumns; ++c) {
            auto* go = engine::GameObject::Create("Piece");
            go->transform().SetPosition(PiecePosition(s, c));
            go->AddComponent<engine::BoxCollider>()->SetSize(PieceSize(c));
            auto* rb = go->AddComponent<engine::Rigidbody>();
            rb->SetKinematic(true);
            pieces.push_back(rb);
        }
    // An untimed step while the pieces are still kinematic, so the cost of the first step with new
    // objects stays out of the measurement. Only then are they released and pushed.
    world.FixedStep(kStep);
    for (size_t i = 0; i < pieces.size(); ++i) {
        pieces[i]->SetKinematic(false);
        pieces[i]->AddForce({Push(static_cast<int>(i)), 0.0f, 0.0f});
    }
    auto start = Clock::now();
    for (int s = 0; s < kSteps; ++s) world.FixedStep(kStep);
    const double t = Seconds(Clock::now() - start);
    // A piece lying on the floor has its centre at least 0.015 above zero, so a centre under
    // -0.05, the middle of the floor slab, means it went through.
    below = static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [](engine::Rigidbody* rb) {
        return rb->transform().position().y < -0.05f;
    }));
    return t;
}

// The same bodies straight on Bullet: box shapes with the engine's margins and damping.
double RunBare(int& below) {
    // Bullet keeps plain pointers to these parts, so they are declared before the world and
    // outlive it. The shapes and bodies come after it and are destroyed first, which is why the
    // bodies are taken out of the world at the end.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto shape = [&](glm::vec3 size) {
        btVector3 half(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
        auto s = std::make_unique<btBoxShape>(half);
        // The margin follows the thinnest side: a note's half thickness of 0.015 gives 0.003, and
        // a wall's 0.05 gives 0.01. The 0.04 cap applies only to shapes thicker than any used
        // here.
        s->setMargin(std::min(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()})));
        shapes.push_back(std::move(s));
        return shapes.back().get();
    };
    for (const BoxPart& p : BoxParts()) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape(p.size));
        o->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(p.center.x, p.center.y, p.center.z)));
        // Statics collide with everything except other statics, so the touching walls and floor
        // create no pairs among themselves.
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(o));
    }
    for (int s = 0; s < kSlices; ++s)
        for (int c = 0; c < kColumns; ++c) {
            btCollisionShape* sh = shape(PieceSize(c));
            btVector3 inertia(0, 0, 0);
            // Bullet treats zero inertia as a body that cannot rotate, so it has to be computed
            // for the pieces to tumble.
            sh->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, sh, inertia);
            const glm::vec3 p = PiecePosition(s, c);
            // There is no motion state, so Bullet takes the starting position from this transform.
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            // Bullet scales angular velocity by (1 - damping)^dt each step. This value, about
            // 0.049, makes that factor 1 / (1 + 0.05 * 0.02), or about 0.999 per step.
            info.m_angularDamping = 1.0f - std::pow(1.0f / (1.0f + 0.05f * kStep), 1.0f / kStep);
            // Both thresholds are well below Bullet's defaults, so slow pieces stay awake longer
            // and keep costing time.
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.2f;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
    for (size_t i = 0; i < bodies.size(); ++i)
        bodies[i]->applyCentralForce(btVector3(Push(static_cast<int>(i)), 0, 0));
    auto start = Clock::now();
    // Zero substeps makes Bullet advance by exactly kStep per call, without splitting or
    // interpolating. The forces applied above are cleared after the first call, so they act as one
    // short push.
    for (int s = 0; s < kSteps; ++s) world.stepSimulation(kStep, 0);
    const double t = Seconds(Clock::now() - start);
    below = static_cast<int>(std::count_if(bodies.begin(), bodies.end(), [](const auto& b) {
        return b->getWorldTransform().getOrigin().y() < -0.05f;
    }));
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
    return t;
}

// Runs both worlds in every iteration and adds up their times separately, so the ratio comes from
// the same run and machine conditions.
void BM_CutterPiecesFall(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    double engineTotal = 0.0, bareTotal = 0.0;
    int engineBelow = 0, bareBelow = 0, iteration = 0;
    for (auto _ : state) {
        // Alternate the order so neither side always runs on a warm cache.
        double e = 0.0, b = 0.0;
        if (iteration++ % 2 == 0) {
            e = RunEngine(engineBelow);
            b = RunBare(bareBelow);
        } else {
            b = RunBare(bareBelow);
            e = RunEngine(engineBelow);
        }
        engineTotal += e;
        bareTotal += b;
        // The reported time is the sum of both sides without their setup. Manual timing, requested
        // at registration, needs this call in every iteration.
        state.SetIterationTime(e + b);
    }
    const double steps = static_cast<double>(state.iterations()) * kSteps;
    state.counters["pieces"] = kSlices * kColumns;
    // Ten iterations of 100 steps make 1,000 steps, so a total of 0.5 seconds reads as 500
    // microseconds per step.
    state.counters["engine_us_per_step"] = engineTotal / steps * 1e6;
    state.counters["bare_us_per_step"] = bareTotal / steps * 1e6;
    // A ratio of 1.2 means the engine's step costs 20 % more than bare Bullet's.
    state.counters["engine_over_bare"] = bareTotal > 0.0 ? engineTotal / bareTotal : 0.0;
    // Both fall-through counts come from the last iteration, since each run overwrites them. They
    // should be read with the times: pieces that leave the box no longer collide and make steps
    // cheaper.
    state.counters["engine_fell_through"] = engineBelow;
    state.counters["bare_fell_through"] = bareBelow;
}
BENCHMARK(BM_CutterPiecesFall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
