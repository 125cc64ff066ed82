/*
 * Plays the bonus result panel through its two ways to be paid, the video and the lose-it button,
 * and checks that the sum reaches the balance once. SetUp builds the panel on the shared HUD
 * fixture and swaps the service hooks for recorders. A test opens the panel with
 * MoneyCatchStateDone, then moves time with Advance or answers the pending video through the
 * stored callback. The hooks append to shared lists, so the order of the map calls can be checked
 * as well as their number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "config/GameRules.h"
#include "hud/GameView.h"

namespace hudtest {
namespace {

using Game::Views::RewardedOutcome;

/// The bonus result panel on the bare HUD, with a video the test answers by hand.
class BonusResult : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        engine::GameObject* panel = Node("BonusResult", root);
        view->_success = &panel->transform();
        view->_claimButtonSuccess = Node("Claim", panel)->AddComponent<::ButtonBase>();
        view->_loseItButtonSuccess = Node("LoseIt", panel)->AddComponent<::ButtonBase>();
        view->_moneyValueTextBonus = Node("Amount", panel)->AddComponent<engine::ui::Text>();
        // The base SetUp has already run this once, before these buttons existed, so it must run
        // again after they are assigned.
        view->OnInstaller(c);  // binds the panel's buttons
        services.IsRewardedReady = [] { return true; };
        services.ShowRewarded = [this](const Game::Views::RewardedAsk& ask,
                                       std::function<void(RewardedOutcome)> done) {
            // Keeps the callback instead of calling it, so the video stays open until the test
            // chooses its outcome.
            asks.push_back(ask.RewardName + "@" + ask.Placement);
            answer = std::move(done);
        };
        services.PrepareMapItems = [this] { calls.push_back("prepare"); };
        services.MapHasNew = [this] {
            calls.push_back("has_new");
            return true;
        };
        services.LoadMapScene = [this] { calls.push_back("load_map"); };
        user->Progress->CurrentMoney = 1000;
        user->Progress->CompletedLevel = 5;
    }
    std::function<void(RewardedOutcome)> answer;
    std::vector<std::string> asks, calls;
};

TEST_F(BonusResult, AVideoRacingLoseItPaysFiveTimesOnceAndTheMapIsAskedAfterThePayment) {
    view->MoneyCatchStateDone(660);
    EXPECT_TRUE(view->IsBonusResultShown());
    EXPECT_FALSE(view->_loseItButtonSuccess->gameObject().activeSelf());  // hidden for the lose-it delay
    ASSERT_TRUE(view->_claimButtonSuccess->Click());
    ASSERT_EQ(asks, (std::vector<std::string>{"x5_money_bonus@bonus_mechanic"}));
    Advance(Game::Config::GameRules::LoseItTimer + 0.1f);
    // The lose-it delay ran out during the video: shown, but it takes no tap.
    EXPECT_TRUE(view->_loseItButtonSuccess->gameObject().activeSelf());
    EXPECT_FALSE(view->_loseItButtonSuccess->Click());
    const int saves = user->saves;
    // A copy of the callback lets the test answer the same request twice.
    auto late = answer;
    answer(RewardedOutcome::Completed);
    late(RewardedOutcome::Completed);  // a second answer
    view->LoseItSuccessButtonClicked();
    // The video pays five times the caught sum: 660 * 5 = 3300.
    EXPECT_EQ(user->Progress->CurrentMoney, 1000 + 3300);
    EXPECT_EQ(user->saves, saves + 1);
    EXPECT_EQ(view->LastBonusPaid(), 3300);
    Advance(2.6f);
    EXPECT_EQ(calls, (std::vector<std::string>{"prepare", "has_new", "load_map"}));
    EXPECT_FALSE(view->IsBonusResultShown());
}

TEST_F(BonusResult, ASkippedVideoPaysNothingAndLoseItThenPaysTheSumOnce) {
    view->MoneyCatchStateDone(660);
    ASSERT_TRUE(view->_claimButtonSuccess->Click());
    answer(RewardedOutcome::Skipped);
    EXPECT_EQ(user->Progress->CurrentMoney, 1000);
    Advance(Game::Config::GameRules::LoseItTimer + 0.1f);
    ASSERT_TRUE(view->_loseItButtonSuccess->Click());
    EXPECT_FALSE(view->_loseItButtonSuccess->Click());
    EXPECT_FALSE(view->_claimButtonSuccess->Click());
    EXPECT_EQ(user->Progress->CurrentMoney, 1660);
}

TEST_F(BonusResult, ThePaymentSaturatesAtTheLargestAmount) {
    user->Progress->CurrentMoney = 2147483000;
    view->MoneyCatchStateDone(100000);
    Advance(Game::Config::GameRules::LoseItTimer + 0.1f);
    ASSERT_TRUE(view->_loseItButtonSuccess->Click());
    // 2147483000 + 100000 would pass the 32-bit limit, so the balance gains only 647 and stops
    // there.
    EXPECT_EQ(user->Progress->CurrentMoney, 2147483647);
}

}  // namespace
}  // namespace hudtest
