// The level flow's interstitial pacing against the real facade and the simulated provider.
#include <gtest/gtest.h>

#include "core/EventExtensionMethods.h"
#include "level/GameEvents.h"
#include "level_flow/LevelFlowFixture.h"
#include "services/ads/EditorAds.h"

using namespace flowtest;
using Game::Managers::AdPattern;
using Helpers::Ads::AdFormat;
using Helpers::Ads::AdResult;

namespace {

TEST(AdPatternFlags, EachPatternSetsItsFlagsAndAnythingElseClearsThem) {
    struct Case {
        const char* pattern;
        bool mid, idle, afterInter;
    };
    for (const Case& c : std::vector<Case>{{"A", false, false, false},
                                           {"B", true, false, false},
                                           {"C", false, true, false},
                                           {"D", true, true, false},
                                           {"E", false, true, true},
                                           {"e", false, false, false},
                                           {"", false, false, false}}) {
        AdPattern::SetAdPattern("D");
        AdPattern::SetAdPattern("E");  // whatever came before is cleared
        AdPattern::SetAdPattern(c.pattern);
        EXPECT_EQ(AdPattern::IsInterAtMidInLevel, c.mid) << c.pattern;
        EXPECT_EQ(AdPattern::IsWaitForUserUnTouch, c.idle) << c.pattern;
        EXPECT_EQ(AdPattern::IsWaitAfterInter, c.afterInter) << c.pattern;
    }
    AdPattern::SetAdPattern("");
}

class PacingWithAds : public LevelFlowTest {
protected:
    void SetUp() override {
        LevelFlowTest::SetUp();
        editor = Helpers::Ads::EditorAds::Create();
        ads.Initialize("", Helpers::Config::EnvironmentType::Development,
                       static_cast<Helpers::Ads::IAdProvider*>(editor));
    }
    void Start(const std::string& pattern, int completedLevel, std::vector<int> mechanics = {}) {
        Game::Config::GameRules::AdPattern = pattern;
        Build({{completedLevel + 1, std::move(mechanics)}}, completedLevel, false);
        // The floor machines wait for a player; these tests only walk through their states.
        SkipMachines({System::LevelStates::OnCutterMachineState, System::LevelStates::OnMoneySeparationState,
                      System::LevelStates::OnMoneyCounterMachineSate});
        runtime.Step(1.0f / 60.0f);
    }
    void CompleteLevel() {
        Helpers::Utils::SafeInvoke(scene.Resolve<Game::Managers::GameEvents>().OnLevelCompleted);
    }
    /// Runs the scene while the player keeps touching, so the idle timer never fires.
    void AdvanceTouching(float seconds) {
        for (float t = 0.0f; t < seconds; t += 10.0f) {
            game->TouchDetected();
            Advance(std::min(10.0f, seconds - t));
        }
    }

    Helpers::Ads::EditorAds* editor = nullptr;
};

TEST_F(PacingWithAds, PatternAShowsNothingAtTheFirstCompletionAndLevelCompletedAtTheSecond) {
    Start("A", 0);
    CompleteLevel();
    EXPECT_EQ(editor->PendingAd(), AdFormat::None);
    user->Progress->CompletedLevel = 1;
    CompleteLevel();
    EXPECT_EQ(editor->PendingAd(), AdFormat::Interstitial);
    EXPECT_EQ(ads.CurrentInterRequest().Placement, "LevelCompleted");
    ASSERT_TRUE(editor->Answer());
    EXPECT_EQ(ads.OnInterstitialResult.size(), 0u) << "the flow's handler leaves on its result";
    EXPECT_TRUE(ads.getTimerCoroutine().IsNull()) << "pattern A never restarts the cool-down";
}

TEST_F(PacingWithAds, PatternEWaitsForTheCoolDownAndShowsNoneAtCompletion) {
    Game::Config::GameRules::InterstitialCounter = 20.0f;
    Start("E", 3, {3, 4});  // the first state is entered behind the menu, the second after the tap
    EXPECT_FALSE(ads.getTimerCoroutine().IsNull());
    CompleteLevel();
    EXPECT_EQ(ads.InterstitialShowCount(), 0);
    AdvanceTouching(21.0f);
    EXPECT_TRUE(ads.IsInterEnable);
    CompleteLevel();
    EXPECT_EQ(ads.InterstitialShowCount(), 0) << "never at completion, even when allowed";
    TapAndSettle();  // the state entry shows one
    EXPECT_EQ(ads.InterstitialShowCount(), 1);
    EXPECT_EQ(ads.CurrentInterRequest().Placement, "OnFligranMachine");
}

class PatternEResult : public PacingWithAds, public ::testing::WithParamInterface<AdResult> {};

TEST_P(PatternEResult, OnlyACompletedInterstitialRestartsTheCoolDown) {
    const AdResult result = GetParam();
    Game::Config::GameRules::InterstitialCounter = 45.0f;
    Start("E", 3, {3, 4});  // the first state is entered behind the menu, the second after the tap
    AdvanceTouching(46.0f);
    ASSERT_TRUE(ads.IsInterEnable);
    TapAndSettle();
    ASSERT_EQ(ads.InterstitialShowCount(), 1);
    if (result == AdResult::Completed) {
        editor->Answer();
    } else {
        editor->OnInterstitialClosed.Invoke(result);  // a provider's own outcome
    }
    const bool restarted = result == AdResult::Completed;
    EXPECT_EQ(!ads.getTimerCoroutine().IsNull(), restarted);
    EXPECT_EQ(ads.IsInterEnable, !restarted);
    Advance(30.5f);  // idle: shown at once unless the cool-down was restarted
    EXPECT_EQ(ads.InterstitialShowCount(), restarted ? 1 : 2);
    if (!restarted) {
        EXPECT_EQ(ads.CurrentInterRequest().Placement, "waiting_ad");
    }
}

// Named cases: a name is how each case is found again when it runs in its own process.
INSTANTIATE_TEST_SUITE_P(Results, PatternEResult,
                         ::testing::Values(AdResult::Completed, AdResult::Skipped, AdResult::DisplayFailed),
                         [](const ::testing::TestParamInfo<AdResult>& param) {
                             switch (param.param) {
                                 case AdResult::Completed:
                                     return std::string("Completed");
                                 case AdResult::Skipped:
                                     return std::string("Skipped");
                                 case AdResult::DisplayFailed:
                                     return std::string("DisplayFailed");
                                 default:
                                     return "Result" + std::to_string(param.index);
                             }
                         });

TEST_F(PacingWithAds, PatternCCountsThirtySecondsWithoutATouch) {
    Start("C", 2);
    ads.IsInterEnable = true;
    Advance(20.0f);
    game->TouchDetected();
    Advance(29.0f);
    EXPECT_EQ(editor->PendingAd(), AdFormat::None);
    Advance(1.1f);
    EXPECT_EQ(editor->PendingAd(), AdFormat::Interstitial);
    EXPECT_EQ(ads.CurrentInterRequest().Placement, "waiting_ad");
}

TEST_F(PacingWithAds, PatternBShowsAtTheThirdMechanicOnlyWithMoreThanThreeMachines) {
    Start("B", 20, {3, 4, 6});
    ASSERT_GT(level->CurrentLevelData->AllEnableMintMachines.size(), 3u);
    ads.IsInterEnable = true;
    TapAndSettle(1.0f);
    EXPECT_EQ(ads.InterstitialShowCount(), 1);
    EXPECT_EQ(ads.CurrentInterRequest().Placement, "OnCounterMachine");
}

/// The plans, the completed levels (the next level's plan has three mechanics), whether that
/// level enables more than three machines, and the placement of its third mechanic.
struct MidLevelCase {
    std::vector<System::LevelDatas> plans;
    int completedLevel;
    bool moreThanThreeMachines;
    const char* thirdPlacement;
};
class PatternBMidLevel : public PacingWithAds, public ::testing::WithParamInterface<MidLevelCase> {};

TEST_P(PatternBMidLevel, ShowsOnlyAtTheThirdMechanicAndOnlyWithMoreThanThreeMachines) {
    const MidLevelCase c = GetParam();
    // Interstitials are allowed before the scene starts, so the first state, entered behind the
    // menu in a fresh scene, is checked too: it is not the middle of the level.
    AdPattern::SetAdPattern("B");
    Game::Config::GameRules::AdPattern = "B";
    Build(c.plans, c.completedLevel, false);
    SkipMachines({System::LevelStates::OnCutterMachineState, System::LevelStates::OnMoneySeparationState,
                  System::LevelStates::OnMoneyCounterMachineSate});
    ads.IsInterEnable = true;
    runtime.Step(1.0f / 60.0f);
    ASSERT_EQ(level->CurrentLevelData->AllEnableMintMachines.size() > 3, c.moreThanThreeMachines);
    EXPECT_EQ(ads.InterstitialShowCount(), 0) << "nothing behind the menu";
    TapAndSettle(1.0f);
    EXPECT_EQ(ads.InterstitialShowCount(), c.moreThanThreeMachines ? 1 : 0);
    if (c.moreThanThreeMachines) {
        EXPECT_EQ(ads.CurrentInterRequest().Placement, c.thirdPlacement);
    }
}

// A machine is enabled from the first plan that uses it; one no plan names is always enabled.
INSTANTIATE_TEST_SUITE_P(
    Machines, PatternBMidLevel,
    ::testing::Values(MidLevelCase{{{21, {3, 4, 6}}}, 20, true, "OnCounterMachine"},
                      MidLevelCase{{{1, {1, 2}}, {2, {1, 2}}, {3, {1, 2, 3}}, {4, {4, 5, 6, 7, 8, 9, 10}}},
                                   2,
                                   false,
                                   "OnCutterMachine"}),
    [](const ::testing::TestParamInfo<MidLevelCase>& param) {
        return std::string(param.param.moreThanThreeMachines ? "MoreThanThreeMachines" : "ThreeOrFewer");
    });

TEST_F(PacingWithAds, PatternEKeepsAnAllowedInterstitialWhenTheSceneStartsAfterTheCoolDown) {
    // The cool-down of an earlier scene has run out: this scene's first state entry shows one
    // instead of starting another cool-down.
    ads.IsInterEnable = true;
    Start("E", 3, {3, 4});
    EXPECT_EQ(ads.InterstitialShowCount(), 1);
    EXPECT_EQ(ads.CurrentInterRequest().Placement, "OnCutterMachine");
    ASSERT_TRUE(editor->Answer());
    EXPECT_FALSE(ads.IsInterEnable) << "a completed one starts the next cool-down";
    EXPECT_FALSE(ads.getTimerCoroutine().IsNull());
}

TEST_F(PacingWithAds, DestroyingTheFlowWhileAShowIsUnansweredLeavesNoHandlerBehind) {
    Start("A", 1);
    CompleteLevel();
    ASSERT_EQ(editor->PendingAd(), AdFormat::Interstitial);
    ASSERT_EQ(ads.OnInterstitialResult.size(), 1u);
    engine::Destroy(root);
    Advance(0.1f);
    EXPECT_EQ(ads.OnInterstitialResult.size(), 0u);
    EXPECT_TRUE(editor->Answer()) << "the late result reaches nobody and does no harm";
    EXPECT_EQ(ads.OnInterstitialResult.size(), 0u);
}

}  // namespace
