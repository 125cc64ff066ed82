/*
 * Runs the map scene without a window and lets tests step frames, tap items and answer adverts by
 * hand. SetUp builds the engine, player record, map data and advert manager once per test and
 * binds the last three into the application container. Open then writes the record, computes the
 * items from it and installs the scene on that container; CloseScene ends the visit, and a test
 * may repeat the pair. The manager, canvas and camera pointers belong to the scene, so they hold
 * from Open to CloseScene only. Clicks travel through the scene to the record and the provider,
 * where tests read the outcome.
 */
#pragma once
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/ClientEnvironment.h"
#include "config/ConfigData.h"
#include "config/GameConfigManagerBase.h"
#include "config/GameRules.h"
#include "content/map/MapItems.h"
#include "content/map/MapScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"
#include "feedback/HapticManager.h"
#include "map/MapCameraController.h"
#include "map/MapCanvasManager.h"
#include "map/MapItem.h"
#include "map/MapManager.h"
#include "map/data/MapDataManager.h"
#include "scenes/MapInstaller.h"
#include "sdk/testing/FakeSdks.h"
#include "services/ads/AdManager.h"
#include "services/ads/IAdProvider.h"
#include "ui/widgets/ButtonBase.h"
#include "userdata/UserDataManager.h"

namespace maptest {

/// An advert network the test answers by hand.
class ManualAds : public Helpers::Ads::IAdProvider {
public:
    // Cleared by a test to play a network with no video loaded.
    bool rewardedReady = true;
    int rewardedShown = 0;
    int interstitialShown = 0;
    void OnInitialize(Helpers::Ads::AdManager&, const std::string&,
                      Helpers::Config::EnvironmentType) override {}
    // Reports ready at all times, so whether an interstitial shows depends on the game's own
    // rules.
    bool IsInterstitialReady() override { return true; }
    bool IsRewardedReady() override { return rewardedReady; }
    void LoadInterstitialAd() override {}
    void LoadRewardedAd() override {}
    // Only counts. The request stays open until the test calls AnswerRewarded, which leaves room
    // for second taps or a scene change in between.
    void ShowRewardedAd(const std::string&) override { ++rewardedShown; }
    void ShowInterstitialAd(const std::string&) override { ++interstitialShown; }
    void ShowBanner() override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
    // Fires whether or not an advert was shown, so tests can send duplicate and late answers.
    void AnswerRewarded(Helpers::Ads::AdResult result) { OnRewardedResult.Invoke(result); }
};

/// The real map scene, headless, on an application container with a fresh player record, the
/// built-in map configuration (one item for sale at a time) and a hand-answered advert network.
class MapTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "mintline_map_XXXXXX";
        // mkdtemp replaces the X's inside tmpl itself, so tmpl holds the real path on success. An
        // empty dataDir marks failure.
        dataDir = mkdtemp(tmpl.data()) ? tmpl : std::string();
        ASSERT_FALSE(dataDir.empty());
        engine::Screen::SetSize(540, 960);
        sdk::Analytics::Set(analytics);
        // These settings are static and tests write to them, so they are reset here and again in
        // TearDown.
        Game::Config::GameRules::Reset();
        Game::Managers::HapticManager::Reset();
        runtime = std::make_unique<engine::Runtime>();
        runtime->scenes().CreateScene("Boot");
        runtime->scenes().Register("Empty", [](engine::Scene&) {});
        input = std::make_unique<engine::InputSystem>();
        ui = std::make_unique<engine::ui::UiSystem>();

        auto* services = engine::GameObject::Create("Services");
        // env and mapData sit on this object and have to survive the scene changes made by
        // CloseScene.
        engine::DontDestroyOnLoad(services);
        env = services->AddComponent<Helpers::Config::ClientEnvironment>();
        user = std::make_unique<Game::User::UserDataManager>(*env, dataDir);
        user->OnInitialize();
        mapData = services->AddComponent<Game::Map::MapDataManager>();
        mapData->OnInject(user.get());
        mapData->SetItemDatas(Game::Content::MapItemDatas());
        auto text = Helpers::Config::GameConfigManagerBase::LoadTextResource("Configs/config");
        ASSERT_TRUE(text);
        config = Game::Config::ConfigData::Parse(*text);
        // With one slot, only the first unowned priced item is on sale: while the fountain waits,
        // the bench is locked.
        config.MapConfig.MaxItemsToShow = 1;
        ads.Initialize("", Helpers::Config::EnvironmentType::Local,
                       static_cast<Helpers::Ads::IAdProvider*>(&provider));
        app.BindInstance<Game::User::UserDataManager>(user.get());
        app.BindInstance<Game::Map::MapDataManager>(mapData);
        app.BindInstance<Helpers::Ads::AdManager>(&ads);
    }

    void TearDown() override {
        // Scenes go first, while the advert manager, record and UI still exist, because closing
        // scene objects detach their handlers from them. The UI and input then go before the
        // runtime, the reverse of SetUp.
        runtime->scenes().UnloadAll();
        ui.reset();
        input.reset();
        runtime.reset();
        Game::Config::GameRules::Reset();
        Game::Managers::HapticManager::Reset();
        sdk::Analytics::Reset();
        engine::Screen::Reset();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(dataDir, ec);
    }

    /// Sets the record, computes the items as start-up does, builds the map and runs its first
    /// frame.
    void Open(int64_t money, std::vector<std::string> owned = {}, int completedLevel = 3) {
        // Money is narrowed to 32 bits, so tests must stay below 2,147,483,648.
        user->Progress->CurrentMoney = static_cast<int32_t>(money);
        user->Progress->OwnedMapItems = std::move(owned);
        user->Progress->CompletedLevel = completedLevel;
        // Reads the record, so it follows the three assignments. Gift fields are left alone by
        // Open; a test sets them beforehand.
        mapData->Initialize(config, *user->Progress);
        engine::Scene& scene = runtime->scenes().CreateScene("Map");
        engine::GameObject* root = Game::Content::BuildMapTown(scene);
        root->AddComponent<Game::Installers::MapInstaller>()->Install(app);
        manager = root->GetComponent<Game::Map::MapManager>();
        canvas = engine::FindObjectOfType<Game::Map::MapCanvasManager>();
        camera = engine::FindObjectOfType<Game::Map::MapCameraController>();
        // A failed assert here ends Open, not the test that called it.
        ASSERT_TRUE(manager && canvas && camera);
        // Replaces the real scene load with a counter, so leaving the map can be tested without a
        // game scene.
        canvas->LoadGameScene = [this] { ++gameSceneLoads; };
        Step(1);
    }

    /// Leaves the map for an empty scene, as a scene change does; the services stay.
    void CloseScene() {
        runtime->scenes().LoadScene("Empty");
        Step(2);
    }
    void Step(int frames) { runtime->StepFrames(frames, kFrame); }
    // Adding a half rounds to the nearest frame: 0.55 s is 33 frames, and a float quotient just
    // under 33 would otherwise be cut to 32.
    void Advance(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }

    Game::Map::MapItem* Item(const std::string& id) const { return manager->FindItem(id); }
    /// Taps the item's floating element the way a finger's click reaches it.
    void TapItem(const std::string& id) {
        Game::Map::MapItem* item = Item(id);
        ASSERT_TRUE(item && item->ui()) << id << " has no tag or advert button";
        // Price tags and advert buttons are both found through ButtonBase, so one helper taps
        // either.
        auto* button = item->ui()->gameObject().GetComponent<ButtonBase>();
        ASSERT_NE(button, nullptr);
        button->Click();
    }
    // Counts over the whole test, across several Opens, and matches the full name.
    int Events(const std::string& name) const {
        return static_cast<int>(std::count_if(analytics->events.begin(), analytics->events.end(),
                                              [&](const auto& e) { return e.name == name; }));
    }
    bool Owns(const std::string& id) const {
        const auto& owned = user->Progress->OwnedMapItems;
        return std::find(owned.begin(), owned.end(), id) != owned.end();
    }

    std::string dataDir;
    std::shared_ptr<sdk::fakes::FakeAnalytics> analytics = std::make_shared<sdk::fakes::FakeAnalytics>();
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::ui::UiSystem> ui;
    engine::Container app;
    Helpers::Config::ClientEnvironment* env = nullptr;
    std::unique_ptr<Game::User::UserDataManager> user;
    Game::Map::MapDataManager* mapData = nullptr;
    // Tests may change this before Open, which passes it to the map data each time.
    Game::Config::ConfigData config;
    ManualAds provider;
    Helpers::Ads::AdManager ads;
    Game::Map::MapManager* manager = nullptr;
    Game::Map::MapCanvasManager* canvas = nullptr;
    Game::Map::MapCameraController* camera = nullptr;
    // Open does not clear it; a test with several visits sets it back to zero itself.
    int gameSceneLoads = 0;
};

}  // namespace maptest
