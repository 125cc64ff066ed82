/*
 * Builds a playable level scene for the flow tests, from prefabs of known size up to the fixture
 * that wires everything together. SetUp prepares what exists before a scene does: the recording
 * SDKs, the player record, the configuration and the app container. Build then installs the flow
 * into the scene container and fills the pointers that tests work with, which are null until then.
 * Game time moves only when a test steps the runtime, directly or through the helpers.
 */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/ClientEnvironment.h"
#include "config/ConfigData.h"
#include "config/GameConfigManager.h"
#include "config/GameRules.h"
#include "content/game/LevelFlowInstaller.h"
#include "content/money/MoneyKinds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "hud/GameView.h"
#include "input/TouchInteractor.h"
#include "level/AdPattern.h"
#include "level/CameraController.h"
#include "level/GameManager.h"
#include "level/LevelConfigManager.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "level/MoneyObject.h"
#include "level/ObjectPooler.h"
#include "level/SortBale.h"
#include "level/TutorialController.h"
#include "level_flow/MechanicStub.h"
#include "sdk/testing/FakeSdks.h"
#include "services/ads/AdManager.h"
#include "userdata/UserDataManager.h"

namespace flowtest {

// Note 0.5 wide and 0.02 thick once scaled; edge 0.1 wide; the note template sits 0.5 up.
inline constexpr float kNoteWidth = 0.5f;
inline constexpr float kNoteThickness = 0.02f;
inline constexpr float kEdgeWidth = 0.1f;
inline const glm::vec3 kNoteTemplatePosition{0.0f, 0.5f, 0.0f};

inline engine::Prefab NotePrefab() {
    return {
        "Money", [](engine::GameObject& go) {
            // The mesh is 1.0 wide and the scale set below halves it, so the mesh bounds alone
            // would give twice kNoteWidth.
            go.AddComponent<engine::MeshFilter>()->SetMesh(engine::Mesh::Box({1.0f, kNoteThickness, 0.4f}));
            go.AddComponent<engine::MeshRenderer>();
            go.AddComponent<Game::GameObjects::MoneyObject>();
            go.AddComponent<engine::Rigidbody>();
            // The watermark is the note's first child, and tests reach it by that index, so
            // another child must not be added before it.
            engine::CreateChild(go.transform(), "Watermark")->AddComponent<engine::SpriteRenderer>();
            go.transform().SetLocalScale({kNoteWidth, 1.0f, 1.0f});
            go.transform().SetLocalPosition(kNoteTemplatePosition);
        }};
}
// Unlike the note, the edge has its final size in the mesh itself, with no scale or offset, and it
// carries no rigid body.
inline engine::Prefab EdgePrefab() {
    return {"MoneyEdge", [](engine::GameObject& go) {
                go.AddComponent<engine::MeshFilter>()->SetMesh(
                    engine::Mesh::Box({kEdgeWidth, kNoteThickness, 0.4f}));
                go.AddComponent<engine::MeshRenderer>();
                go.AddComponent<Game::GameObjects::MoneyObject>();
            }};
}
/// Ends its state as soon as the state is live, for tests that walk the flow through states
/// whose real machines wait for a player.
class SkippingMachine : public Game::Controllers::MechanicStub {
public:
    explicit SkippingMachine(System::LevelStates state) : MechanicStub(state, "Skipping") {}
};

inline Game::Installers::LevelFlowContent Content() {
    Game::Installers::LevelFlowContent c;
    c.Money = NotePrefab();
    c.MoneyEdge = EdgePrefab();
    // Cutter, Bale and Slice need no components here; a bare object with a transform is enough to
    // place them or to hang pieces under.
    c.Cutter = {"Cutter", [](engine::GameObject&) {}};
    c.Bale = {"Bale", [](engine::GameObject&) {}};
    c.Slice = {"Slice", [](engine::GameObject&) {}};
    c.SortBale = {"SortBale", [](engine::GameObject& go) { go.AddComponent<Game::GameObjects::SortBale>(); }};
    return c;
}

/// Records like the fake and lets a test look at the level when a state event goes out.
class ProbeAnalytics : public sdk::fakes::FakeAnalytics {
public:
    std::function<void()> onCustom;
    void CustomEvent(const std::string& name, int level) override {
        // The event is recorded before the hook runs, so a hook that reads the event list already
        // finds this one in it.
        FakeAnalytics::CustomEvent(name, level);
        // Calling an empty std::function throws, and most tests may leave the hook unset.
        if (onCustom) onCustom();
    }
};

/// A game scene with the whole level flow wired, stand-in machines, a scripted-free touch
/// source, recording SDKs and a player record in a temporary directory.
class LevelFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::InitState(77);
        Game::Config::GameRules::Reset();
        Game::Managers::AdPattern::SetAdPattern("A");
        sdk::Analytics::Set(analytics);
        sdk::Attribution::Set(attribution);
        std::string tmpl = ::testing::TempDir() + "mintline_flow_XXXXXX";
        // mkdtemp replaces the X characters in the buffer it is given, so after success tmpl holds
        // the real path. On failure the directory name is left empty.
        dataDir = mkdtemp(tmpl.data()) ? tmpl : std::string();

        auto* envObject = engine::GameObject::Create("ClientEnvironment");
        env = envObject->AddComponent<Helpers::Config::ClientEnvironment>();
        user = std::make_unique<Game::User::UserDataManager>(*env, dataDir);
        user->OnInitialize();
        // The containers get plain pointers, while the fixture keeps ownership of both objects.
        // They are declared before the containers and so are destroyed after them.
        app.BindInstance<Game::User::UserDataManager>(user.get());
        app.BindInstance<Helpers::Ads::AdManager>(&ads);

        auto text = Helpers::Config::GameConfigManagerBase::LoadTextResource("Configs/config_development");
        ASSERT_TRUE(text);
        config = Game::Config::ConfigData::Parse(*text);
        levelConfig =
            engine::GameObject::Create("LevelConfig")->AddComponent<Game::Config::LevelConfigManager>();
        levelConfig->SetMoneyDatas(Game::Content::MoneyKinds());
        app.BindInstance<Game::Config::LevelConfigManager>(levelConfig);

        auto* camObject = engine::GameObject::Create("Main Camera");
        camObject->SetTag("MainCamera");
        camera = camObject->AddComponent<engine::Camera>();
    }

    void TearDown() override {
        // The SDK slots, the rules and the ad pattern are process-wide and would otherwise carry
        // over into the next test.
        sdk::Analytics::Reset();
        sdk::Attribution::Reset();
        Game::Config::GameRules::Reset();
        Game::Managers::AdPattern::SetAdPattern("");
        std::error_code ec;
        // The overload with an error code reports a failed removal there instead of throwing out
        // of TearDown.
        std::filesystem::remove_all(dataDir, ec);
    }

    /// Installs the flow with these plans; the first frame runs the scene's Start.
    void Build(std::vector<System::LevelDatas> plans, int completedLevel = 0, bool runFirstFrame = true) {
        // The plans must be in place before Initialize, which is not handed them but works out the
        // unlock levels from these rules.
        Game::Config::GameRules::LevelDatas = std::move(plans);
        levelConfig->Initialize(config, Game::Managers::LevelManager::MechanicDictionary());
        // This has to be set before the first frame, when the scene starts and picks its level. A
        // value of 6 means that level 7 is played.
        user->Progress->CompletedLevel = completedLevel;
        root = engine::GameObject::Create("GameScene");
        touch = engine::GameObject::Create("TouchSystem")->AddComponent<TouchSystem::TouchInteractor>();
        // The touch source is bound ahead of the install, so that it can be resolved while the
        // flow is being wired.
        scene.BindInstance<TouchSystem::TouchInteractor>(touch);
        Game::Installers::InstallLevelFlow(scene, *root, Content());
        level = &scene.Resolve<Game::Managers::LevelManager>();
        game = &scene.Resolve<Game::Managers::GameManager>();
        view = &scene.Resolve<Game::Views::GameView>();
        tutorial = &scene.Resolve<Game::Controllers::TutorialController>();
        cameraController = &scene.Resolve<Game::Controllers::CameraController>();
        if (runFirstFrame) runtime.Step(1.0f / 60.0f);
    }

    /// Puts machines that end their state at once in place of the real ones of these states. Call
    /// it between `Build(..., false)` and the first frame.
    void SkipMachines(std::initializer_list<System::LevelStates> states) {
        auto& registry = scene.Resolve<Game::Managers::MechanicRegistry>();
        for (System::LevelStates state : states) {
            auto* machine = root->AddComponent<SkippingMachine>(state);
            machine->OnInstaller(scene);
            // The machine registered last for a state is the one used, so this works only after
            // the install has registered the real ones.
            registry.Register(*machine);
        }
    }

    /// Taps to start and lets the 0.1 s delay pass.
    void TapAndSettle(float seconds = 0.2f) {
        view->TapedToStart();
        Advance(seconds);
    }
    void Advance(float seconds) {
        // Time passes in whole frames of 1/60 s, so 0.2 s takes about twelve steps and a remainder
        // is rounded up to a full frame. Zero or a negative time runs no frame.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) runtime.Step(1.0f / 60.0f);
    }
    std::vector<std::string> StageEvents() const {
        std::vector<std::string> names;
        // Only custom events are kept, by name and in the order they were sent; their level
        // numbers are dropped.
        for (const auto& e : analytics->events)
            if (e.kind == "custom") names.push_back(e.name);
        return names;
    }

    // Being the first member, the runtime is built before the others and destroyed after them. The
    // plain pointers below refer to engine objects and own nothing.
    engine::Runtime runtime;
    std::shared_ptr<ProbeAnalytics> analytics = std::make_shared<ProbeAnalytics>();
    std::shared_ptr<sdk::fakes::FakeAttribution> attribution =
        std::make_shared<sdk::fakes::FakeAttribution>();
    std::string dataDir;
    Helpers::Config::ClientEnvironment* env = nullptr;
    std::unique_ptr<Game::User::UserDataManager> user;
    Helpers::Ads::AdManager ads;
    Game::Config::ConfigData config;
    Game::Config::LevelConfigManager* levelConfig = nullptr;
    engine::Camera* camera = nullptr;
    engine::Container app;
    // The scene container has the app container as its parent, so the services bound there can be
    // resolved from the scene. The parent is declared first and therefore outlives it.
    engine::Container scene{&app};
    engine::GameObject* root = nullptr;
    TouchSystem::TouchInteractor* touch = nullptr;
    Game::Managers::LevelManager* level = nullptr;
    Game::Managers::GameManager* game = nullptr;
    Game::Views::GameView* view = nullptr;
    Game::Controllers::TutorialController* tutorial = nullptr;
    Game::Controllers::CameraController* cameraController = nullptr;
};

}  // namespace flowtest
