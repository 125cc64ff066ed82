// Interstitial pacing as the flow controller applies it.
#include <gtest/gtest.h>

#include "LevelFlowFixture.h"
#include "core/EventExtensionMethods.h"
#include "level/GameEvents.h"

using namespace flowtest;

namespace {

// Drives the interstitial rules through a built level. Start fixes the ad pattern and the
// completed level, CompleteLevel raises the level-completed event, and the tests read the show
// count and the current request from the ads object. The pattern is a static, set before Build
// because a pattern may act during the build: under E the cool-down timer is already running when
// Start returns.
class Pacing : public LevelFlowTest {
protected:
    void Start(const std::string& pattern, int completedLevel) {
        Game::Config::GameRules::AdPattern = pattern;
        // The level played is one past the completed one, so a completed level of 3 plans level 4.
        Build({{completedLevel + 1, {}}}, completedLevel);
        ads.IsInterEnable = true;
    }
    void CompleteLevel() {
        Helpers::Utils::SafeInvoke(scene.Resolve<Game::Managers::GameEvents>().OnLevelCompleted);
    }
};

TEST_F(Pacing, LevelCompletionShowsAnInterstitialFromTheSecondLevelOn) {
    Start("A", 0);
    CompleteLevel();
    EXPECT_EQ(ads.InterstitialShowCount(), 0);
    user->Progress->CompletedLevel = 1;
    ads.IsInterEnable = false;  // forced on at completion
    CompleteLevel();
    EXPECT_EQ(ads.InterstitialShowCount(), 1);
    EXPECT_EQ(ads.CurrentInterRequest().Placement, "LevelCompleted");
    EXPECT_EQ(ads.CurrentInterRequest().Level, 1);
}

TEST_F(Pacing, PatternEShowsNothingAtCompletionAndStartsItsCoolDown) {
    Start("E", 3);
    EXPECT_FALSE(ads.getTimerCoroutine().IsNull());
    CompleteLevel();
    EXPECT_EQ(ads.InterstitialShowCount(), 0);
}

TEST_F(Pacing, AnIdlePlayerGetsOneInterstitialAfterThirtySeconds) {
    Start("C", 2);
    Advance(29.0f);
    EXPECT_EQ(ads.InterstitialShowCount(), 0);
    game->TouchDetected();  // a touch restarts the count
    // In all 58.5 s have passed without an ad, so the touch must have restarted the count. One
    // more second makes 30.5 s since it.
    Advance(29.5f);
    EXPECT_EQ(ads.InterstitialShowCount(), 0);
    Advance(1.0f);
    EXPECT_EQ(ads.InterstitialShowCount(), 1);
    EXPECT_EQ(ads.CurrentInterRequest().Placement, "waiting_ad");
    Advance(5.0f);
    EXPECT_EQ(ads.InterstitialShowCount(), 1);
}

TEST_F(Pacing, AShowThatNeverReportsLeavesOneResultHandler) {
    Start("A", 2);
    CompleteLevel();
    CompleteLevel();
    EXPECT_EQ(ads.InterstitialShowCount(), 2);
    // The second show replaces the handler left by the first instead of adding one; the reported
    // result then removes it.
    EXPECT_EQ(ads.OnInterstitialResult.size(), 1u);
    ads.OnInterstitialResult.Invoke(Helpers::Ads::AdResult::Skipped, ads.CurrentInterRequest());
    EXPECT_EQ(ads.OnInterstitialResult.size(), 0u);
}

}  // namespace
