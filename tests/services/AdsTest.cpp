// The advert facade over its providers: loads, shows, results, the cool-down and reconnection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/GameRules.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "platform/TempDir.h"
#include "sdk/testing/FakeSdks.h"
#include "services/ads/AdManager.h"
#include "services/ads/EditorAds.h"
#include "services/ads/PelnarProvider.h"
#include "services/internet/InternetConnection.h"

using namespace Helpers::Ads;
using Helpers::Config::EnvironmentType;
using Helpers::Internet::InternetConnection;

namespace {

/// Answers readiness as told and counts loads and shows.
class RecordingProvider : public IAdProvider {
public:
    bool interReady = false, rewardedReady = false;
    int interLoads = 0, rewardedLoads = 0;
    std::vector<std::string> shows;
    // The manager is not kept, so this provider never reports a result. Tests that need results
    // use PelnarProvider or EditorAds.
    void OnInitialize(AdManager&, const std::string&, EnvironmentType) override {}
    bool IsInterstitialReady() override { return interReady; }
    bool IsRewardedReady() override { return rewardedReady; }
    void LoadInterstitialAd() override { ++interLoads; }
    void LoadRewardedAd() override { ++rewardedLoads; }
    // Both kinds of show go into one list, where the prefix tells them apart and the order between
    // them is kept.
    void ShowRewardedAd(const std::string& p) override { shows.push_back("rewarded:" + p); }
    void ShowInterstitialAd(const std::string& p) override { shows.push_back("interstitial:" + p); }
    void ShowBanner() override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
};

// Builds an id of the accepted length, 32 characters. The tests pass digits and lower-case
// letters; the same length in upper case is rejected.
std::string Id(char c) {
    return std::string(32, c);
}

// Puts fakes in the static SDK slots and a switchable network state under the code being tested.
// The fixture keeps its own shared pointers to the fakes, so a test can drive them and read what
// they recorded.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rules are static and one test changes them, so they are reset before and after each
        // test.
        Game::Config::GameRules::Reset();
        sdk::Analytics::Set(analytics);
        sdk::AdvertSdk::Set(advertSdk);
        // The lambda reads this fixture's online flag at each call, so a test can go offline by
        // assigning it. It holds a pointer to the fixture, so TearDown must remove it before the
        // fixture is destroyed.
        InternetConnection::SetReachabilityForTesting([this] { return online; });
    }
    void TearDown() override {
        InternetConnection::SetReachabilityForTesting(nullptr);
        sdk::Analytics::Reset();
        sdk::AdvertSdk::Reset();
        Game::Config::GameRules::Reset();
    }
    // Steps in frames of 0.1 s while the sum is below the request, so the time covered reaches the
    // request and may pass it by part of a frame. Tests leave a margin for this, such as 1.2 s for
    // a 1 s check.
    void Advance(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.1f) runtime.Step(0.1f);
    }
    // Writes each recorded event as name@level, for example map_rewarded@5. Nothing is filtered by
    // kind, so an unexpected event shows up in the comparison too.
    std::vector<std::string> CustomEvents() const {
        std::vector<std::string> names;
        for (const auto& e : analytics->events) names.push_back(e.name + "@" + std::to_string(e.level));
        return names;
    }

    // Declared first and so destroyed last: the runtime goes while the data directory object still
    // exists.
    TempDataDir dataDir;
    engine::Runtime runtime;
    bool online = true;
    std::shared_ptr<sdk::fakes::FakeAnalytics> analytics = std::make_shared<sdk::fakes::FakeAnalytics>();
    std::shared_ptr<sdk::fakes::FakeAdvertSdk> advertSdk = std::make_shared<sdk::fakes::FakeAdvertSdk>();
};

TEST_F(AdsTest, OfflineLoadsFailAndTheNextReconnectionReloadsWhatIsNotReady) {
    auto* watcher = engine::GameObject::Create("Internet")->AddComponent<InternetConnection>();
    // A check each second keeps the test short: the 1.2 s below covers one check, and the 3 s
    // after it cover more.
    watcher->_checkDuration = 1.0f;
    AdManager ads(watcher);
    auto provider = std::make_shared<RecordingProvider>();
    provider->rewardedReady = true;  // only the interstitial needs a reload
    ads.Initialize("", EnvironmentType::Development, provider);
    std::vector<std::string> log;
    ads.OnAdRequestSent += [&](AdFormat f) { log.push_back(std::string("sent:") + AdFormatName(f)); };
    ads.OnAdRequestFailed += [&](AdFormat f) { log.push_back(std::string("failed:") + AdFormatName(f)); };

    online = false;
    // The watcher needs this frame to see the offline state; the later return to online is then a
    // change it can report.
    runtime.Step(0.1f);  // the watcher starts offline
    ads.LoadInterstitialAd();
    ads.LoadRewardedAd();
    EXPECT_EQ(log, (std::vector<std::string>{"failed:Interstitial", "failed:Rewarded"}));
    // The offline check comes before the provider is asked, so neither load counter moves.
    EXPECT_EQ(provider->interLoads + provider->rewardedLoads, 0);

    log.clear();
    online = true;
    // The reconnection asks for both formats' readiness and loads just the interstitial, since the
    // provider says the rewarded advert is ready.
    Advance(1.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"sent:Interstitial"}));
    EXPECT_EQ(provider->interLoads, 1);
    EXPECT_EQ(provider->rewardedLoads, 0);
    Advance(3.0f);
    EXPECT_EQ(provider->interLoads, 1) << "only a change of state reloads";
}

TEST_F(AdsTest, AResultCarriesTheRequestOfTheLatestShow) {
    AdManager ads;
    ads.Initialize("", EnvironmentType::Development, std::make_shared<PelnarProvider>(AdUnitSettings{}));
    std::vector<std::pair<AdResult, RewardedRequest>> results;
    // The request arrives by reference, and the pair stores a copy, so it can be checked after the
    // callback has returned.
    ads.OnRewardedResult += [&](AdResult r, const RewardedRequest& q) { results.push_back({r, q}); };
    ads.ShowRewardedAd({"gift_claim_screen", "gift", 4});
    // A second show before the first is answered replaces the remembered request. Both shows reach
    // the SDK and both are recorded, but the single finish below gives one result, with map,
    // map_item_7 and level 5.
    ads.ShowRewardedAd({"map", "map_item_7", 5});
    advertSdk->FinishRewarded(sdk::RewardedAdResult::Finished);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, AdResult::Completed);
    EXPECT_EQ(results[0].second.Placement, "map");
    EXPECT_EQ(results[0].second.RewardName, "map_item_7");
    EXPECT_EQ(results[0].second.Level, 5);
    EXPECT_EQ(advertSdk->rewardedShows, 2);
    EXPECT_EQ(CustomEvents(), (std::vector<std::string>{"gift_claim_screen_rewarded@4", "map_rewarded@5"}));

    std::vector<InterstitialRequest> inters;
    // Interstitials have a separate result event and request type. Closing one counts as
    // Completed.
    ads.OnInterstitialResult += [&](AdResult r, const InterstitialRequest& q) {
        EXPECT_EQ(r, AdResult::Completed);
        inters.push_back(q);
    };
    ads.ShowInterstitialAd({"LevelCompleted", 2});
    advertSdk->CloseInterstitial();
    ASSERT_EQ(inters.size(), 1u);
    EXPECT_EQ(inters[0].Placement, "LevelCompleted");
}

TEST_F(AdsTest, AHandlerThatShowsAndClosesTheNextAdvertLeavesTheOuterResultItsOwnRequest) {
    AdManager ads;
    ads.Initialize("", EnvironmentType::Development, std::make_shared<PelnarProvider>(AdUnitSettings{}));
    std::vector<std::string> seen;
    bool again = true;
    // This handler is added before the recording one, so the nested advert runs from show to
    // finish before the outer result gets to the recorder. The order seen is "second", then
    // "first"; if the two shared one request, the outer call would read "second" as well.
    ads.OnRewardedResult += [&](AdResult, const RewardedRequest&) {
        // exchange returns the old value and stores false, so the nested result returns here at
        // once and the recursion stops after one level.
        if (!std::exchange(again, false)) return;
        ads.ShowRewardedAd({"map", "second", 6});
        advertSdk->FinishRewarded(sdk::RewardedAdResult::Finished);
    };
    ads.OnRewardedResult += [&](AdResult, const RewardedRequest& q) { seen.push_back(q.RewardName); };
    for (int round = 0; round < 2; ++round) {  // the second round reuses the kept request
        again = true;
        seen.clear();
        ads.ShowRewardedAd({"gift_claim_screen", "first", 4});
        advertSdk->FinishRewarded(sdk::RewardedAdResult::Finished);
        EXPECT_EQ(seen, (std::vector<std::string>{"second", "first"}));
    }
}

TEST(PelnarProvider, MapsTheSdkRewardedOutcomesAndIgnoresUnknownOnes) {
    // An empty expected value means that the SDK outcome maps to no result at all, as for the
    // number 7, which is cast in to act as an unknown outcome.
    struct Case {
        sdk::RewardedAdResult sdk;
        std::optional<AdResult> expected;
    };
    for (const Case& c : std::vector<Case>{{sdk::RewardedAdResult::Failed, AdResult::DisplayFailed},
                                           {sdk::RewardedAdResult::Skipped, AdResult::Skipped},
                                           {sdk::RewardedAdResult::Finished, AdResult::Completed},
                                           {static_cast<sdk::RewardedAdResult>(7), std::nullopt}})
        EXPECT_EQ(PelnarProvider::MapRewardedResult(c.sdk), c.expected) << static_cast<int>(c.sdk);
}

TEST_F(AdsTest, OnlyProductionUsesTheProductionAdUnits) {
    // Production lists one malformed id beside a good one. Parsing must drop just the bad entry
    // and keep the rest, as the expected rewarded list of a single id shows.
    auto settings = AdUnitSettings::Parse(R"({
        "production": {"rewarded": [")" + Id('a') +
                                          R"(", "NOT-AN-ID"], "banner": [")" + Id('b') +
                                          R"("], "interstitial": [")" + Id('c') + R"("]},
        "test": {"rewarded": [")" + Id('1') +
                                          R"("], "banner": [")" + Id('2') + R"("], "interstitial": [")" +
                                          Id('3') + R"("]}})");
    ASSERT_TRUE(settings);
    struct Case {
        EnvironmentType env;
        std::vector<std::string> rewarded, banner, interstitial;
    };
    // Development and Local both expect the ids from the "test" section; Production alone expects
    // its own.
    for (const Case& c : std::vector<Case>{{EnvironmentType::Production, {Id('a')}, {Id('b')}, {Id('c')}},
                                           {EnvironmentType::Development, {Id('1')}, {Id('2')}, {Id('3')}},
                                           {EnvironmentType::Local, {Id('1')}, {Id('2')}, {Id('3')}}}) {
        // A new fake for each case, so the id lists hold what this environment sent and nothing
        // from the one before.
        auto sdkFake = std::make_shared<sdk::fakes::FakeAdvertSdk>();
        sdk::AdvertSdk::Set(sdkFake);
        {
            AdManager ads;
            ads.Initialize("", c.env, std::make_shared<PelnarProvider>(*settings));
        }
        EXPECT_EQ(sdkFake->rewardedIds, c.rewarded) << Helpers::Config::EnvironmentTypeName(c.env);
        EXPECT_EQ(sdkFake->bannerIds, c.banner);
        EXPECT_EQ(sdkFake->interstitialIds, c.interstitial);
    }
    // Valid JSON, but an array and not an object, so there are no settings to return.
    EXPECT_FALSE(AdUnitSettings::Parse("[1, 2]"));
    // The length is right here, so it is the upper case that makes the id invalid.
    EXPECT_FALSE(AdUnitSettings::IsValidAdUnitId(std::string(32, 'A')));
}

TEST_F(AdsTest, TheShippedResourceGivesEveryOtherEnvironmentOneTestIdPerFormat) {
    const AdUnitSettings shipped = AdUnitSettings::LoadBuiltIn();
    const AdUnitIds& test = shipped.For(EnvironmentType::Development);
    for (const auto* ids : {&test.Rewarded, &test.Banner, &test.Interstitial}) {
        // Asserted first, because front() on an empty list is undefined.
        ASSERT_EQ(ids->size(), 1u);
        EXPECT_TRUE(AdUnitSettings::IsValidAdUnitId(ids->front()));
    }
    // Compares addresses: both environments must be handed the very same set of ids, not two equal
    // copies.
    EXPECT_EQ(&shipped.For(EnvironmentType::Local), &test);
    // Three formats, three different units.
    EXPECT_NE(test.Rewarded[0], test.Banner[0]);
    EXPECT_NE(test.Banner[0], test.Interstitial[0]);
}

TEST_F(AdsTest, BeforeInitialiseNothingIsReadyButShowsStillRecordAndReport) {
    AdManager ads;
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_FALSE(ads.IsRewardedReady());
    // There is no provider yet, so no advert can appear, but the event is still sent and the show
    // still counted. The empty placement leaves a name that starts with the underscore,
    // "_rewarded", and the level defaults to 0.
    ads.ShowRewardedAd({});
    ads.ShowInterstitialAd({});
    ads.ShowBanner();
    EXPECT_EQ(CustomEvents(), (std::vector<std::string>{"_rewarded@0", "_interstitial@0"}));
    EXPECT_EQ(ads.RewardedShowCount(), 1);
}

TEST_F(AdsTest, ResettingTheCounterTwiceLetsOnlyTheSecondTimerFire) {
    // A static setting, restored by TearDown. It gives the timer 30 s to run.
    Game::Config::GameRules::InterstitialCounter = 30.0f;
    AdManager ads;
    ads.IsInterEnable = true;
    ads.ResetInterstitialCounter();
    EXPECT_FALSE(ads.IsInterEnable);
    Advance(10.0f);
    // The second reset has to stop the first timer. Left running, that one would fire 30 s after
    // the first reset, which is inside the 25 s advanced next, and enable interstitials 10 s
    // early.
    ads.ResetInterstitialCounter();
    Advance(25.0f);  // 35 s after the first reset
    EXPECT_FALSE(ads.IsInterEnable);
    EXPECT_FALSE(ads.getTimerCoroutine().IsNull());
    Advance(5.5f);  // 30.5 s after the second
    EXPECT_TRUE(ads.IsInterEnable);
    // The handle is cleared when the timer has fired, so a null handle means no cool-down is
    // running.
    EXPECT_TRUE(ads.getTimerCoroutine().IsNull());
}

TEST_F(AdsTest, TheDesktopStandInGetsTheSimulatedProviderAndARealSdkTheAdapter) {
    {
        AdManager ads;
        ads.Initialize("", EnvironmentType::Development);
        EXPECT_NE(dynamic_cast<PelnarProvider*>(ads.provider()), nullptr);
    }
    sdk::AdvertSdk::Reset();  // back to the desktop stand-in
    AdManager ads;
    ads.Initialize("", EnvironmentType::Development);
    auto* editor = dynamic_cast<EditorAds*>(ads.provider());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(ads.IsRewardedReady());
    // The provider lives on a game object that can be destroyed while the manager still refers to
    // it. After the next frame the manager must report no provider, and the show at the end must
    // cope with that.
    engine::Destroy(&editor->gameObject());
    runtime.Step(0.1f);
    EXPECT_EQ(ads.provider(), nullptr) << "a destroyed provider is never called";
    EXPECT_FALSE(ads.IsRewardedReady());
    ads.ShowRewardedAd({"map", "map_item_1", 1});
}

// Adds a UI and the simulated provider to the base fixture, so that tests answer adverts by
// tapping the overlay. Results of both formats go into one list of text, which checks their order
// as well.
class EditorAdsTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // The UI exists and has a size before the overlay is created. The button and banner checks
        // depend on this 1080 by 1920 size.
        ui = std::make_unique<engine::ui::UiSystem>();
        ui->SetScreenSize({1080, 1920});
        editor = EditorAds::Create();
        // Passed as a plain interface pointer, unlike the shared_ptr in the other tests: the
        // editor is a component that ends with its game object.
        ads.Initialize("", EnvironmentType::Development, static_cast<IAdProvider*>(editor));
        ads.OnRewardedResult +=
            [this](AdResult r, const RewardedRequest&) { results.push_back("rewarded:" + Name(r)); };
        ads.OnInterstitialResult +=
            [this](AdResult r, const InterstitialRequest&) { results.push_back("interstitial:" + Name(r)); };
        runtime.Step(0.1f);
    }
    static std::string Name(AdResult r) {
        return r == AdResult::Completed ? "Completed" : r == AdResult::Skipped ? "Skipped" : "DisplayFailed";
    }
    // Presses and releases at the centre of a rectangle given as x, y, width and height, then runs
    // two frames. Each tap therefore uses 0.2 s of game time, which counts towards the input
    // delay.
    void Tap(glm::vec4 rect) {
        glm::vec2 p{rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f};
        ui->eventSystem().ProcessPointer(0, p, engine::ui::PointerPhase::Began);
        ui->eventSystem().ProcessPointer(0, p, engine::ui::PointerPhase::Ended);
        runtime.Step(0.1f);
        runtime.Step(0.1f);
    }

    std::unique_ptr<engine::ui::UiSystem> ui;
    AdManager ads;
    EditorAds* editor = nullptr;
    std::vector<std::string> results;
};

TEST_F(EditorAdsTest, SkipIsOfferedForRewardedAdvertsOnly) {
    ads.ShowInterstitialAd({"LevelCompleted", 1});
    // One frame as long as the whole delay, after which the overlay accepts taps.
    runtime.Step(EditorAds::kInputDelay);
    EXPECT_EQ(editor->PendingAd(), AdFormat::Interstitial);
    Tap(editor->SkipButtonRect());
    EXPECT_TRUE(results.empty()) << "an interstitial has no skip button";
    Tap(editor->CompleteButtonRect());
    EXPECT_EQ(results, (std::vector<std::string>{"interstitial:Completed"}));
    EXPECT_EQ(editor->PendingAd(), AdFormat::None);

    ads.ShowRewardedAd({"map", "map_item_2", 1});
    runtime.Step(EditorAds::kInputDelay);
    Tap(editor->SkipButtonRect());
    ads.ShowRewardedAd({"gift_claim_screen", "gift", 1});
    runtime.Step(EditorAds::kInputDelay);
    Tap(editor->CompleteButtonRect());
    EXPECT_EQ(results,
              (std::vector<std::string>{"interstitial:Completed", "rewarded:Skipped", "rewarded:Completed"}));
}

TEST_F(EditorAdsTest, ATapJustAfterTheAdvertOpensAnswersNothingAndSkipIsFarFromTheAskingButton) {
    // The x3 button sits in the lower half of the screen: a second tap of a double tap lands there.
    const glm::vec4 complete = editor->CompleteButtonRect(), skip = editor->SkipButtonRect();
    // On a screen 1920 high, skip starts above 1440 and complete ends below 480, so they lie in
    // the top and bottom quarters.
    EXPECT_GT(skip.y, 1920.0f * 0.75f);  // the overlay counts y from the bottom
    EXPECT_LT(complete.y + complete.w, 1920.0f * 0.25f);
    ads.ShowRewardedAd({"level_complete_screen", "x3_money", 1});
    Tap(skip);  // 0.2 s in: too soon
    // The first tap was followed by two frames of 0.1 s, so this one lands 0.2 s after the advert
    // opened and must still be ignored. Both taps leave the advert pending.
    Tap(complete);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(editor->PendingAd(), AdFormat::Rewarded);
    runtime.Step(EditorAds::kInputDelay);
    Tap(skip);
    EXPECT_EQ(results, (std::vector<std::string>{"rewarded:Skipped"}));
}

TEST_F(EditorAdsTest, TheBotAnswersCompleteByDefaultAndSkipsOnRequest) {
    // With no advert open there is nothing to answer, and the call says so by returning false.
    EXPECT_FALSE(editor->Answer());
    ads.ShowRewardedAd({"level_complete_screen", "x3_money", 2});
    EXPECT_EQ(editor->PendingAd(), AdFormat::Rewarded);
    // False asks for a skip. The answer counts straight after the show with no frame stepped, so
    // the input delay holds back taps but not this call.
    EXPECT_TRUE(editor->Answer(false));
    ads.ShowRewardedAd({"level_complete_screen", "x3_money", 2});
    EXPECT_TRUE(editor->Answer());
    ads.ShowInterstitialAd({"waiting_ad", 2});
    EXPECT_TRUE(editor->Answer(false));  // nothing to skip
    EXPECT_EQ(results,
              (std::vector<std::string>{"rewarded:Skipped", "rewarded:Completed", "interstitial:Completed"}));

    ads.ShowBanner();
    EXPECT_TRUE(editor->bannerShowing());
    glm::vec4 banner = editor->BannerRect();
    // The banner is as wide as the screen set in SetUp.
    EXPECT_FLOAT_EQ(banner.z, 1080.0f);
    EXPECT_GT(banner.w, 0.0f);
    ads.HideBanner();
    EXPECT_FALSE(editor->bannerShowing());
}

}  // namespace
