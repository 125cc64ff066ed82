// Scene changes through TavoSceneManager and the whole start-up chain, headless.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "map/MapCanvasManager.h"
#include "ui/widgets/ButtonBase.h"

#include "config/GameRules.h"
#include "content/game/GameInstaller.h"
#include "content/scenes/StartupScenes.h"
#include "content/scenes/StartupWidgets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "input/TouchInteractor.h"
#include "level/ResourceManager.h"
#include "map/data/MapDataManager.h"
#include "scenes/ContainerManager.h"
#include "scenes/LoadingView.h"
#include "scenes/MapInstaller.h"
#include "scenes/OpeningView.h"
#include "scenes/StartupClock.h"
#include "scenes/TavoSceneManager.h"
#include "scenes/UserAgreementPopup.h"
#include "sdk/testing/FakeSdks.h"
#include "userdata/UserDataManager.h"

using SceneUtils::TavoScene;
using SceneUtils::TavoSceneManager;

namespace {

// Every headless step advances by this, so frame counts convert to seconds: 144 frames are 2.4 s.
constexpr float kFrame = 1.0f / 60.0f;

/// Collects log lines so a test can check what happened and in which order.
class LogCapture {
public:
    LogCapture() {
        // The sink holds `this`, so the object must stay where it was built until the destructor
        // removes the sink. Lines are copied because a string_view does not own its text.
        _id = engine::Log::AddSink(
            [this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { engine::Log::RemoveSink(_id); }
    /// Index of the first line containing `text` at or after `from`, or -1.
    int Find(const std::string& text, int from = 0) const {
        // Passing the index after the last hit as `from` lets a caller check that messages came in
        // a given order.
        for (int i = from; i < int(lines.size()); ++i)
            if (lines[i].find(text) != std::string::npos) return i;
        return -1;
    }
    std::vector<std::string> lines;

private:
    int _id = 0;
};

// These members are static and outlive any one Runtime. The fixtures call this before and after
// each test, since a handler left behind would still point into a fixture that no longer exists.
void ResetSceneManagerState() {
    TavoSceneManager::ActiveScene = TavoScene::None;
    TavoSceneManager::OnSceneLoadStarted.Clear();
    TavoSceneManager::OnSceneLoadCompleted.Clear();
    TavoSceneManager::OnProgressChangedCallback.Clear();
    TavoSceneManager::AppTransition = nullptr;
}

class SceneLoadTest : public ::testing::Test {
protected:
    engine::Runtime runtime;
    std::vector<std::string> events;
    int mapBuilds = 0;

    void SetUp() override {
        ResetSceneManagerState();
        runtime.scenes().CreateScene("Boot");
        runtime.scenes().Register("Map", [this](engine::Scene&) { ++mapBuilds; });
        TavoSceneManager::OnSceneLoadStarted += engine::Delegate<TavoScene>(
            [this](TavoScene s) { events.push_back("started " + SceneUtils::SceneName(s)); });
        TavoSceneManager::OnSceneLoadCompleted += engine::Delegate<TavoScene>(
            [this](TavoScene s) { events.push_back("completed " + SceneUtils::SceneName(s)); });
    }
    void TearDown() override { ResetSceneManagerState(); }
};

TEST_F(SceneLoadTest, NoneIsOnlyRecordedAsActive) {
    // Starts from another value, so that the change to None can be seen.
    TavoSceneManager::ActiveScene = TavoScene::Game;
    TavoSceneManager::LoadScene(TavoScene::None);
    runtime.StepFrames(5, kFrame);
    EXPECT_EQ(TavoSceneManager::ActiveScene, TavoScene::None);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(runtime.scenes().GetActiveScene()->name(), "Boot");
}

TEST_F(SceneLoadTest, WithoutTransitionTheSceneLoadsWithProgressAndCompletes) {
    std::vector<float> progress;
    TavoSceneManager::OnProgressChangedCallback +=
        engine::Delegate<float>([&](float p) { progress.push_back(p); });
    TavoSceneManager::LoadScene(TavoScene::Map);
    // The manager names the requested scene at once. The runtime's active scene changes only when
    // the load is done.
    EXPECT_EQ(TavoSceneManager::ActiveScene, TavoScene::Map);
    // The limit of ten frames keeps a load that never finishes from hanging the test.
    for (int i = 0; i < 10 && TavoSceneManager::IsLoading(); ++i) runtime.Step(kFrame);
    EXPECT_FALSE(TavoSceneManager::IsLoading());
    EXPECT_EQ(mapBuilds, 1);
    EXPECT_EQ(runtime.scenes().GetActiveScene()->name(), "Map");
    EXPECT_EQ((std::vector<std::string>{"started Map", "completed Map"}), events);
    ASSERT_GE(progress.size(), 2u);
    // Every report before the last stays below 45, and the last lands between 90 and 99, so a
    // listener must not wait for 100 here.
    for (size_t i = 0; i + 1 < progress.size(); ++i) EXPECT_LT(progress[i], 45.0f);
    EXPECT_GE(progress.back(), 90.0f);
    EXPECT_LE(progress.back(), 99.0f);
}

TEST_F(SceneLoadTest, TheLoadingBarsWorkTakesAFrameAPartThenTheGameSceneBuildsAndTheBarsEndIsKnown) {
    std::vector<std::string> ran;
    // Adds the frame number to each entry, so the comparison below checks both the order and the
    // frame in which each piece ran.
    auto at = [this](const char* what) { return what + std::to_string(runtime.time().frameCount); };
    runtime.scenes().RegisterInSteps("Game", [&](engine::Scene&) {
        return std::vector<engine::SceneStep>{[&] { ran.push_back(at("game@")); }, [] {}};
    });
    SceneUtils::StartupClock::Reset();
    auto* view = engine::GameObject::Create("Loading")->AddComponent<Game::Views::LoadingView>();
    // The second part is read in two frames: it runs again before the third.
    int calls = 0;
    for (int i = 0; i < 3; ++i)
        view->WhileWaiting.push_back([&, i] {
            ran.push_back(at("part@"));
            // Parts 0 and 2 are done at their first call. For part 1, `++calls` gives 1 and then
            // 2, so it returns false once and true the next time. The `||` stops the other parts
            // from touching the counter.
            return i != 1 || ++calls == 2;
        });
    runtime.Step(kFrame);
    // The bar's tween has taken the first frame's step; the launcher wakes for what is left.
    EXPECT_NEAR(SceneUtils::StartupClock::SecondsUntilWaitEnds(),
                Game::Views::LoadingView::kDelay + Game::Views::LoadingView::kFillDuration - kFrame, 1e-4);
    runtime.StepFrames(4, kFrame);
    // Part 0 runs in frame 1, part 1 in frames 2 and 3, and part 2 in frame 4, where the game
    // scene's first step follows at once. The fifth frame adds nothing to the list.
    EXPECT_EQ((std::vector<std::string>{"part@1", "part@2", "part@3", "part@4", "game@4"}), ran);
    // Together with the five frames above this makes 85, or about 1.42 s, enough for the bar to
    // fill. A negative answer then means that no wait is left.
    runtime.StepFrames(80, kFrame);
    EXPECT_LT(SceneUtils::StartupClock::SecondsUntilWaitEnds(), 0.0) << "the bar is full";
    EXPECT_EQ(TavoSceneManager::ActiveScene, TavoScene::Game);
    SceneUtils::StartupClock::Reset();
}

TEST_F(SceneLoadTest, WithTransitionTheLoadWaitsForTheCoverAndUncoversAfterwards) {
    // The test plays the part of the fade: it keeps the callback and calls it when the screen
    // counts as covered. The transition is passed by pointer, so it has to live until the load is
    // over.
    std::function<void()> covered;
    SceneUtils::SceneTransition transition{
        [&](std::function<void()> onCovered) {
            events.push_back("show");
            covered = std::move(onCovered);
        },
        [&] { events.push_back(std::string("hide after ") + runtime.scenes().GetActiveScene()->name()); }};
    TavoSceneManager::LoadScene(TavoScene::Map, &transition);
    runtime.StepFrames(10, kFrame);
    EXPECT_EQ(mapBuilds, 0);  // still fading in
    ASSERT_TRUE(covered);
    covered();
    runtime.StepFrames(10, kFrame);
    EXPECT_EQ(mapBuilds, 1);
    // The hide entry takes the active scene's name at the moment it runs, so "hide after Map"
    // shows that the screen is uncovered only once the new scene is in place.
    EXPECT_EQ((std::vector<std::string>{"started Map", "show", "completed Map", "hide after Map"}), events);
}

TEST_F(SceneLoadTest, APreparedSceneIsBuiltAheadAndShowsOnTheFrameAFreshLoadWould) {
    // The map in two parts; a fresh load of it shows at the end of the frame after the ask.
    int parts = 0;
    // Takes the place of the fixture's builder for "Map", so `parts` counts the build steps
    // instead of `mapBuilds`.
    runtime.scenes().RegisterInSteps("Map", [&](engine::Scene&) {
        return std::vector<engine::SceneStep>{[&] { ++parts; }, [&] { ++parts; }};
    });
    runtime.scenes().Register("Game", [](engine::Scene&) {});
    // Frames until the scene asked for is active, then until its load is over.
    auto framesToShow = [&] {
        // The manager already names the target before the load is over, so the name can be read
        // before the first step.
        const std::string wanted = SceneUtils::SceneName(TavoSceneManager::ActiveScene);
        std::string out;
        // Gives a text such as "shown 2, done 3", so two loads can be compared frame for frame in
        // one check. The loop gives up after nine frames.
        for (int frames = 1; TavoSceneManager::IsLoading() && frames < 10; ++frames) {
            runtime.Step(kFrame);
            if (out.empty() && runtime.scenes().GetActiveScene()->name() == wanted)
                out = "shown " + std::to_string(frames);
            if (!TavoSceneManager::IsLoading()) out += ", done " + std::to_string(frames);
        }
        return out;
    };
    TavoSceneManager::LoadScene(TavoScene::Map);
    const std::string fresh = framesToShow();
    EXPECT_EQ(parts, 2);

    TavoSceneManager::LoadScene(TavoScene::Game);
    framesToShow();
    // With the game scene active, the map has to be built anew, and the cleared counter sees only
    // that second build.
    parts = 0;
    TavoSceneManager::Prepare(TavoScene::Map);
    // Five frames would be enough to run both steps, so a count of 1 shows that the last one is
    // being held back, not merely late.
    runtime.StepFrames(5, kFrame);
    EXPECT_EQ(parts, 1);  // the first part is built; the last waits for the load
    EXPECT_EQ(runtime.scenes().GetActiveScene()->name(), "Game");
    TavoSceneManager::LoadScene(TavoScene::Map);
    // Preparing must not change when the scene appears. It only moves the work to earlier frames,
    // so callers can rely on the same timing either way.
    EXPECT_EQ(framesToShow(), fresh);
    EXPECT_EQ(parts, 2);
    EXPECT_EQ(runtime.scenes().GetActiveScene()->name(), "Map");

    // Prepared, then another scene asked for: the held load is dropped rather than blocking it.
    runtime.scenes().Register("Common", [](engine::Scene&) {});
    TavoSceneManager::Prepare(TavoScene::Game);
    runtime.Step(kFrame);
    TavoSceneManager::LoadScene(TavoScene::Common);
    // The same frame counts as a fresh load: the held game scene neither delays this one nor stays
    // half built.
    EXPECT_EQ(framesToShow(), fresh);
    EXPECT_EQ(runtime.scenes().GetActiveScene()->name(), "Common");
    EXPECT_FALSE(runtime.scenes().isBuildingScene());
}

TEST_F(SceneLoadTest, AnUnregisteredSceneIsLoggedAndUncoversTheScreen) {
    LogCapture log;
    int hides = 0;
    // This cover finishes at once, calling back before it returns, so the load is tried straight
    // away.
    SceneUtils::SceneTransition transition{[](std::function<void()> onCovered) { onCovered(); },
                                           [&] { ++hides; }};
    TavoSceneManager::LoadScene(TavoScene::Common, &transition);
    runtime.StepFrames(3, kFrame);
    EXPECT_FALSE(TavoSceneManager::IsLoading());
    // The failed load must still uncover the screen, exactly once. Otherwise the player would stay
    // behind the cover with the old scene running underneath.
    EXPECT_EQ(hides, 1);
    EXPECT_NE(log.Find("Loading Scene => Common"), -1);
    EXPECT_EQ(runtime.scenes().GetActiveScene()->name(), "Boot");
}

/// The real chain from the splash on, with a fresh player in a temporary directory.
class StartupChainTest : public ::testing::Test {
protected:
    std::string dataDir;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<engine::ui::UiSystem> ui;
    std::unique_ptr<Game::Content::StartupChain> chain;
    std::vector<std::string> hookOrder;

    void SetUp() override {
        ResetSceneManagerState();
        SceneUtils::StartupClock::Reset();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string. If it fails,
        // `dataDir` stays empty and the assertion ends SetUp before anything is written.
        std::string tmpl = ::testing::TempDir() + "mintline_startup_XXXXXX";
        dataDir = mkdtemp(tmpl.data()) ? tmpl : std::string();
        ASSERT_FALSE(dataDir.empty());
        engine::Platform::SetDataDirectory(dataDir);
        // Preferences are kept in memory, so they are read again once the directory has changed.
        // Values from an earlier test would otherwise carry over.
        engine::Prefs::Reload();
        engine::Screen::SetSize(540, 960);
        engine::Random::InitState(3);
        sdk::Attribution::Set(std::make_shared<sdk::fakes::FakeAttribution>());
        Game::Config::GameRules::Reset();
        runtime = std::make_unique<engine::Runtime>();
        input = std::make_unique<engine::InputSystem>();
        audio = std::make_unique<engine::AudioSystem>(engine::AudioSystem::Device::Null);
        ui = std::make_unique<engine::ui::UiSystem>();
        // The hooks stand in for the ad and notification start-up and record when they ran. They
        // are static and capture `this`, so TearDown has to clear them.
        Game::Views::OpeningView::InitializeAds = [this](Helpers::Ads::AdManager&,
                                                         Helpers::Config::EnvironmentType) {
            hookOrder.push_back("ads");
        };
        Game::Views::OpeningView::InitializeNotifications = [this](engine::Container& app) {
            // Records "no record" if the player's data is not bound yet, so the order check at the
            // end also proves that notifications start after the record exists.
            hookOrder.push_back(app.HasBinding<Game::User::UserDataManager>() ? "notifications"
                                                                              : "no record");
        };
        Game::App::StartupSettings settings;
        settings.DataDirectory = dataDir;
        chain = std::make_unique<Game::Content::StartupChain>(settings);
        chain->Start(runtime->scenes());
    }
    void TearDown() override {
        // Takes the objects down in the reverse of the order SetUp built them, so the runtime
        // outlives the chain and the systems. This also runs after a failed SetUp, when the
        // pointers may still be null.
        chain.reset();
        ui.reset();
        audio.reset();
        input.reset();
        runtime.reset();
        Game::Views::OpeningView::InitializeAds = nullptr;
        Game::Views::OpeningView::InitializeNotifications = nullptr;
        ResetSceneManagerState();
        Game::Config::GameRules::Reset();
        sdk::Attribution::Reset();
        engine::Screen::Reset();
        std::error_code ec;
        // The error_code form does not throw, so a directory that cannot be removed does not
        // disturb the test's result.
        std::filesystem::remove_all(dataDir, ec);
    }
    std::string ActiveName() const {
        engine::Scene* scene = runtime->scenes().GetActiveScene();
        return scene ? scene->name() : std::string();
    }
    /// Frames until the named scene is active (at most `limit`); the frames it took. The user
    /// agreement is accepted on the way unless it is the scene asked for.
    int RunUntil(const std::string& scene, int limit = 600) {
        int frames = 0;
        // Reaching the limit is not a failure here, so callers check the active scene or the frame
        // count themselves. The default of 600 frames is 10 seconds.
        while (ActiveName() != scene && frames < limit) {
            // When the agreement scene itself is the target, the loop ends before this line and
            // nothing is accepted.
            if (ActiveName() == "UserAgreement") AcceptAgreement();
            runtime->Step(kFrame);
            ++frames;
        }
        return frames;
    }
    /// Taps the agreement's accept button, as a player would.
    void AcceptAgreement() {
        auto* popup = engine::FindObjectOfType<Game::UI::Popup::UserAgreementPopup>();
        // Does nothing until the popup is waiting. RunUntil calls this before each step, so it
        // keeps trying until the tap counts.
        if (!popup || !popup->IsWaitingForPlayer()) return;
        for (auto* button : engine::FindObjectsOfType<Game::Content::StartupUi::ClickAction>()) {
            engine::ui::Text* caption = button->gameObject().GetComponentInChildren<engine::ui::Text>();
            // The button is found by its caption, so a changed text on it would leave the first
            // run stuck at the agreement.
            if (caption && caption->text == "ACCEPT") button->Click();
        }
    }
};

TEST_F(StartupChainTest, RunsSplashAgreementOpeningAndLoadingIntoTheGameInOrder) {
    LogCapture log;
    runtime->Step(kFrame);
    EXPECT_EQ(ActiveName(), "Splash");
    const int splashFrames = RunUntil("UserAgreement");
    // 2.4 s is 144 frames, and the tolerance allows about 6 either way. The step taken above is
    // not counted.
    EXPECT_NEAR(splashFrames * kFrame, 2.4f, 0.1f);
    // The first run waits for the player: nothing stored, nothing loaded until accepted.
    runtime->StepFrames(120, kFrame);
    EXPECT_EQ(ActiveName(), "UserAgreement");
    EXPECT_EQ(engine::Prefs::GetInt("user_agreement", 0), 0);
    AcceptAgreement();
    EXPECT_EQ(engine::Prefs::GetInt("user_agreement", 0), 1);
    engine::Prefs::Reload();  // it is on disk, not only in memory
    EXPECT_EQ(engine::Prefs::GetInt("user_agreement", 0), 1);

    RunUntil("Loading");
    const int loadingFrames = RunUntil("Game");
    // Counted from the frame in which the loading scene became active: about 72 frames, give or
    // take 9.
    EXPECT_NEAR(loadingFrames * kFrame, 1.2f, 0.15f);
    runtime->StepFrames(2, kFrame);
    // The figure waits for the game scene's first frame to be on screen, as the launcher says.
    EXPECT_EQ(log.Find("Game scene ready after"), -1);
    SceneUtils::StartupClock::FrameShown();
    // A second shown frame, so that the check further down can tell whether the figure is logged
    // again.
    SceneUtils::StartupClock::FrameShown();

    // Configuration, record, ads, resources, notifications, map data, then the loading scene.
    int at = 0;
    for (const char* step :
         {"Loading Scene => Opening", "Configuration initialised", "Player record loaded",
          "Adverts initialised", "Resources initialised", "Notifications initialised", "Map data initialised",
          "Loading Scene => Loading", "Loading Scene => Game", "Game scene ready after"}) {
        // Each search begins after the previous hit, so a step logged too early is not found and
        // fails under its own name.
        const int found = log.Find(step, at);
        ASSERT_NE(found, -1) << step;
        at = found + 1;
    }
    EXPECT_EQ(log.Find("Game scene ready after", at), -1);  // logged once
    EXPECT_EQ((std::vector<std::string>{"ads", "notifications"}), hookOrder);

    engine::Container* app = Game::Installers::ContainerManager::MainContainer;
    ASSERT_EQ(app, &chain->container());
    auto* user = app->TryResolve<Game::User::UserDataManager>();
    ASSERT_TRUE(user && user->Progress);
    EXPECT_TRUE(std::filesystem::exists(user->prefsManager().userDataPath()));
    auto* map = app->TryResolve<Game::Map::MapDataManager>();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->IsInitialized());
    EXPECT_EQ(map->ItemDatas().size(), 24u);
    // The application's services and touch source outlived the opening scene.
    ASSERT_NE(app->TryResolve<TouchSystem::TouchInteractor>(), nullptr);
    EXPECT_EQ(app->TryResolve<TouchSystem::TouchInteractor>()->gameObject().scene(),
              &runtime->scenes().dontDestroyOnLoadScene());
    EXPECT_EQ(TavoSceneManager::ActiveScene, TavoScene::Game);
}

TEST_F(StartupChainTest, OnceAcceptedTheAgreementIsNotAskedAgain) {
    // Stored before the first frame, as if an earlier run had accepted.
    engine::Prefs::SetInt("user_agreement", 1);
    RunUntil("UserAgreement");
    runtime->Step(kFrame);
    auto* popup = engine::FindObjectOfType<Game::UI::Popup::UserAgreementPopup>();
    // The agreement scene is still passed through, so either it has no popup or the popup is not
    // waiting.
    EXPECT_TRUE(popup == nullptr || !popup->IsWaitingForPlayer());
    // Straight on to the opening scene, without a tap.
    int frames = 0;
    // RunUntil is not used here because it would tap ACCEPT and hide a popup that should not be
    // waiting. Thirty frames allow half a second.
    while (ActiveName() != "Opening" && frames < 30) {
        runtime->Step(kFrame);
        ++frames;
    }
    EXPECT_EQ(ActiveName(), "Opening");
}

TEST_F(StartupChainTest, TheLoadingBarEndsAtOneHundredPercent) {
    RunUntil("Loading");
    auto* resources = chain->container().TryResolve<Game::Managers::ResourceManager>();
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->CachedSheetBytes(), 0u);
    runtime->Step(kFrame);
    // The notes' sheet the game scene draws first is read while the bar waits, not in its frame.
    EXPECT_GT(resources->CachedSheetBytes(), 0u);
    auto* view = engine::FindObjectOfType<Game::Views::LoadingView>();
    ASSERT_NE(view, nullptr);
    // The Ref turns false once the label is destroyed with its scene, which ends the loop below. A
    // plain pointer would be left dangling.
    engine::Ref<engine::ui::Text> text = view->_loadingValueText;
    std::string last;
    while (ActiveName() == "Loading" && text) {
        // Read before the step, because that step may replace the scene. `last` therefore ends up
        // holding the text from the last frame of the loading scene.
        last = text->text;
        runtime->Step(kFrame);
    }
    EXPECT_EQ(last, "100%");
}

TEST_F(StartupChainTest, TheMapSceneShowsTheItemsAndItsCloseButtonReturnsToTheGame) {
    RunUntil("Game");
    TavoSceneManager::LoadScene(TavoScene::Map);
    // Twenty frames are a generous limit. The assertion on the name catches a load that did not
    // finish in time.
    RunUntil("Map", 20);
    ASSERT_EQ(ActiveName(), "Map");
    ASSERT_NE(Game::Installers::MapInstaller::MainContainer, nullptr);
    EXPECT_TRUE(Game::Installers::MapInstaller::MainContainer->HasBinding<TouchSystem::TouchInteractor>());
    EXPECT_NE(engine::GameObject::Find("fountain"), nullptr);

    auto* canvas = Game::Installers::MapInstaller::MainContainer->TryResolve<Game::Map::MapCanvasManager>();
    ASSERT_TRUE(canvas && canvas->_closeButtonBack);
    canvas->_closeButtonBack->Click();
    RunUntil("Game", 20);
    EXPECT_EQ(ActiveName(), "Game");
    // The map's container pointer is static, so it has to be null once the map is gone, or later
    // code could reach objects of a destroyed scene.
    EXPECT_EQ(Game::Installers::MapInstaller::MainContainer, nullptr);
}

TEST_F(StartupChainTest, BetweenTheGameAndTheMapOneWholeSceneIsAlwaysTheOneInstalled) {
    RunUntil("Game");
    runtime->StepFrames(2, kFrame);
    using Game::Installers::GameInstaller;
    using Game::Installers::MapInstaller;
    // Each frame: which scene is installed, and whether the other's objects are findable.
    auto look = [this] {
        // Builds a text such as "Game game +floor". A leftover container or object from the other
        // scene adds a word, so any mixture of the two fails the comparison.
        std::string seen = ActiveName();
        seen += GameInstaller::MainContainer ? " game" : "";
        seen += MapInstaller::MainContainer ? " map" : "";
        seen += engine::GameObject::Find("GameScene") ? " +floor" : "";
        seen += engine::GameObject::Find("MapTown") ? " +town" : "";
        return seen;
    };
    // Goes there and back, so both scenes are tested as the one leaving and the one arriving.
    for (TavoScene next : {TavoScene::Map, TavoScene::Game}) {
        const std::string before = look();
        TavoSceneManager::LoadScene(next);
        std::vector<std::string> frames;
        for (int i = 0; i < 6; ++i) {
            runtime->Step(kFrame);
            frames.push_back(look());
        }
        const std::string after = next == TavoScene::Map ? "Map map +town" : "Game game +floor";
        // The old scene stays whole through the loading frame; the new one shows whole.
        EXPECT_EQ(frames, (std::vector<std::string>{before, after, after, after, after, after}))
            << SceneUtils::SceneName(next);
    }
}

}  // namespace
