#pragma once
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/ConfigData.h"
#include "config/GameConfigManager.h"
#include "config/GameRules.h"
#include "content/game/GameInstaller.h"
#include "content/scenes/StartupScenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiInputBridge.h"
#include "engine/ui/UiSystem.h"
#include "feedback/HapticManager.h"
#include "hud/GameView.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "mechanics/color/ColorMachineController.h"
#include "mechanics/print/PrintMachineController.h"
#include "model/LevelStates.h"
#include "scenes/TavoSceneManager.h"
#include "sdk/testing/FakeSdks.h"
#include "userdata/UserDataManager.h"

namespace machinestest {

/// The real game scene, headless, with a fresh player record in a temporary directory. The
/// level plans and the A/B values are set by each test before the scene is built.
class GameSceneTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "mintline_machines_XXXXXX";
        dataDir = mkdtemp(tmpl.data()) ? tmpl : std::string();
        ASSERT_FALSE(dataDir.empty());
        engine::Platform::SetDataDirectory(dataDir);
        engine::Screen::SetSize(540, 960);
        engine::Random::InitState(7);
        sdk::Analytics::Set(analytics);
        sdk::Attribution::Set(std::make_shared<sdk::fakes::FakeAttribution>());
        Game::Config::GameRules::Reset();
        Game::Managers::HapticManager::Reset();
        runtime = std::make_unique<engine::Runtime>();
        runtime->scenes().CreateScene("Boot");
        input = std::make_unique<engine::InputSystem>();
        audio = std::make_unique<engine::AudioSystem>(engine::AudioSystem::Device::Null);
        ui = std::make_unique<engine::ui::UiSystem>();
        // Touches reach the UI as in the game, so buttons can be tapped through the touch path.
        uiInput = std::make_unique<engine::ui::UiInputBridge>(*ui);
        // The shipped start-up from the opening scene on (the splash and the agreement are
        // the player's, not the machines'): the same services, installers and loading scene.
        Game::App::StartupSettings settings;
        settings.DataDirectory = dataDir;
        app = std::make_unique<Game::Content::StartupChain>(settings);
        app->Start(runtime->scenes(), SceneUtils::SceneName(SceneUtils::TavoScene::Opening));
    }

    void TearDown() override {
        app.reset();
        uiInput.reset();
        ui.reset();
        audio.reset();
        input.reset();
        runtime.reset();
        Game::Config::GameRules::Reset();
        Game::Managers::HapticManager::Reset();
        sdk::Analytics::Reset();
        sdk::Attribution::Reset();
        engine::Screen::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    /// Plans and variants, then the first frame (configuration, record, scene load) and the
    /// scene's first frame. `completedLevel` above 0 reloads the scene for that level.
    void Open(std::vector<System::LevelDatas> plans, const std::string& difficulty = "A",
              const std::string& planePosition = "C", int completedLevel = 0) {
        // Configuration, record and the loading bar, up to the first game scene.
        for (int i = 0; i < 60 * 10 && !Game::Installers::GameInstaller::MainContainer; ++i) Step(1);
        ASSERT_NE(Game::Installers::GameInstaller::MainContainer, nullptr) << "the game scene never opened";
        Game::Config::GameRules::LevelDatas = std::move(plans);
        Game::Config::GameRules::TubeDifficulty = difficulty;
        Game::Config::GameRules::TubePlanePosition = planePosition;
        UserData().Progress->CompletedLevel = completedLevel;
        if (configure) configure(app->container().Resolve<Helpers::Config::GameConfigManager>().GetConfig());
        runtime->scenes().LoadScene(SceneUtils::SceneName(SceneUtils::TavoScene::Game));  // with these rules
        Step(2);
        ASSERT_NE(Game::Installers::GameInstaller::MainContainer, nullptr);
        auto& c = *Game::Installers::GameInstaller::MainContainer;
        level = &c.Resolve<Game::Managers::LevelManager>();
        game = &c.Resolve<Game::Managers::GameManager>();
        view = &c.Resolve<Game::Views::GameView>();
        color = &c.Resolve<Game::Controllers::ColorMachineController>();
        print = &c.Resolve<Game::Controllers::PrintMachineController>();
    }

    /// Taps to start and waits for the camera to reach the first machine.
    void StartLevel(float settle = 2.0f) {
        view->TapedToStart();
        Advance(settle);
    }

    void Step(int frames) { runtime->StepFrames(frames, kFrame); }
    Game::User::UserDataManager& UserData() {
        return app->container().Resolve<Game::User::UserDataManager>();
    }
    void Advance(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }

    std::string dataDir;
    /// Changes the loaded configuration before `Open` builds the level (null: as shipped).
    std::function<void(Game::Config::ConfigData&)> configure;
    std::shared_ptr<sdk::fakes::FakeAnalytics> analytics = std::make_shared<sdk::fakes::FakeAnalytics>();
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<engine::ui::UiSystem> ui;
    std::unique_ptr<engine::ui::UiInputBridge> uiInput;
    std::unique_ptr<Game::Content::StartupChain> app;
    Game::Managers::LevelManager* level = nullptr;
    Game::Managers::GameManager* game = nullptr;
    Game::Views::GameView* view = nullptr;
    Game::Controllers::ColorMachineController* color = nullptr;
    Game::Controllers::PrintMachineController* print = nullptr;
};

}  // namespace machinestest
