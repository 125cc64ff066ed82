// The success popup: the bar, the delayed plain collect, the two payouts and what comes next.
#include "HudFixture.h"

using namespace hudtest;
using Game::Views::RewardedAsk;
using Game::Views::RewardedOutcome;

// Follows one plain payout from the opening of the popup to the bonus, and checks that a single
// tap gives one payment, one save and one completed day.
TEST_F(HudTest, PlainCollectPaysTheFirstDayOnceSavesOnceAndGoesToTheBonus) {
    user->Progress->CurrentMoney = 100;
    OpenPopup(0, 0.0f, 0.5f);
    Advance(0.25f);  // past the popup's 0.2 s opening
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->_levelCompletedText->text, "Day 5 Completed!");
    // With no completed day the base is 75, so the plain reward is 75 * 100 = 7500 and the video
    // pays three times that, 22500.
    EXPECT_EQ(popup->_totalValueText->text, Helpers::Utils::CurrencyTyper::FormatNumber(7500));
    EXPECT_EQ(popup->_totalRewardedText->text, Helpers::Utils::CurrencyTyper::FormatNumber(22500));

    Advance(2.1f);  // the bar has filled: the video is offered, the plain collect waits
    EXPECT_EQ(popup->_percentageText->text, "50%");
    EXPECT_TRUE(popup->VideoButtonReady());
    EXPECT_FALSE(popup->CollectButtonReady());
    // A tap before the delay has passed is refused and must leave the payout open for the later
    // one.
    EXPECT_FALSE(popup->Collect());
    Advance(Game::Config::GameRules::LoseItTimer);
    ASSERT_TRUE(popup->CollectButtonReady());

    const int savesBefore = user->saves;
    EXPECT_TRUE(popup->Collect());
    // The first collect closes both ways to be paid, so neither a second tap nor the video can pay
    // again.
    EXPECT_FALSE(popup->Collect());
    EXPECT_FALSE(popup->WatchVideo());
    // The balance already holds the new sum here, before the count-up has moved: 100 + 7500. The
    // animation only shows money that has been paid and saved.
    EXPECT_EQ(user->Progress->CurrentMoney, 7600);
    EXPECT_EQ(user->Progress->CompletedLevel, 1);
    EXPECT_EQ(user->saves, savesBefore + 1);
    EXPECT_EQ(level->LevelState, System::LevelStates::OnWaiting);
    EXPECT_EQ(buttonEvents, std::vector<std::string>{"level_completed:lose_it"});

    Advance(1.7f);  // the count-up starts after 1 s and lasts 0.6 s
    EXPECT_EQ(view->_moneyValueText->text, Helpers::Utils::CurrencyTyper::FormatNumber(7600));
    Advance(1.0f);
    EXPECT_FALSE(popup->IsShown());
    // Day 5 is a bonus day, so the money catch follows and no gift is raised.
    EXPECT_EQ(moneyCatch, 1);
    EXPECT_EQ(gifts, 0);
    // Checked again after the popup has closed, since moving on must not complete the day or save
    // a second time.
    EXPECT_EQ(user->Progress->CompletedLevel, 1);
    EXPECT_EQ(user->saves, savesBefore + 1);
}

TEST_F(HudTest, VideoPaysThreeTimesAndASkippedVideoGivesTheButtonsBack) {
    std::function<void(RewardedOutcome)> pending;
    RewardedAsk asked;
    services.IsRewardedReady = [] { return true; };
    services.ShowRewarded = [&](const RewardedAsk& ask, std::function<void(RewardedOutcome)> done) {
        asked = ask;
        // Holding the callback keeps the video open, so the popup can be tested while it waits.
        pending = std::move(done);
    };
    user->Progress->CurrentMoney = 0;
    OpenPopup(2, 0.0f, 0.3f);
    Advance(2.3f);
    ASSERT_TRUE(popup->WatchVideo());
    EXPECT_EQ(asked.RewardName, "x3_money");
    EXPECT_EQ(asked.Placement, "level_complete_screen");
    // The request carries the number of completed days, 2, and not the day shown in the title,
    // which is 5.
    EXPECT_EQ(asked.Level, 2);
    EXPECT_FALSE(popup->VideoButtonReady());
    // The collect delay runs out during the video. That is why the button is ready at once when
    // the video is skipped.
    Advance(Game::Config::GameRules::LoseItTimer);
    EXPECT_FALSE(popup->Collect());  // blocked while the video runs

    pending(RewardedOutcome::Skipped);
    EXPECT_EQ(user->Progress->CurrentMoney, 0);
    EXPECT_EQ(noRewardMessages, 1);  // the player is told why nothing was paid
    EXPECT_TRUE(popup->VideoButtonReady());
    EXPECT_TRUE(popup->CollectButtonReady());

    ASSERT_TRUE(popup->WatchVideo());
    // The callback is copied so that the same request can be answered twice.
    auto done = pending;
    done(RewardedOutcome::Completed);
    done(RewardedOutcome::Completed);  // a second answer to the same request pays nothing
    // Two completed days give a base of 162: 162 * 100 * 3 = 48600. The skipped video before it
    // added nothing.
    EXPECT_EQ(user->Progress->CurrentMoney, 48600);
    EXPECT_EQ(user->Progress->CompletedLevel, 3);
    EXPECT_EQ(noRewardMessages, 1);
}

TEST_F(HudTest, WithoutAVideoTheMessageShowsAndNothingChanges) {
    OpenPopup(3, 0.0f, 0.2f);
    Advance(2.3f);
    // The tap itself is accepted, hence true, but with no video ready it ends in a message. The
    // button stays usable and the day stays open.
    EXPECT_TRUE(popup->WatchVideo());
    EXPECT_EQ(noVideoMessages, 1);
    EXPECT_TRUE(popup->VideoButtonReady());
    EXPECT_EQ(user->Progress->CompletedLevel, 3);
}

TEST_F(HudTest, AFullBarEndsAtOneHundredPercent) {
    // Starts at 80% to show that the bar fills from the day's initial progress to exactly the end,
    // with no rounding down to 99%.
    OpenPopup(3, 0.8f, 1.0f);
    Advance(2.3f);
    EXPECT_EQ(popup->_percentageText->text, "100%");
    EXPECT_FLOAT_EQ(popup->_progressActiveImage->fillAmount, 1.0f);
}

TEST_F(HudTest, TheNinthDaySendsItsMilestoneAndTheTenthNothing) {
    level->CurrentLevelData->Level = 9;
    // Day 9 would otherwise bring a gift. Owning all three leaves the milestone as the one thing
    // to observe.
    user->Progress->OwnedGiftItems = {1, 2, 3};
    OpenPopup(8, 0.0f, 0.1f);
    Advance(2.3f + Game::Config::GameRules::LoseItTimer);
    ASSERT_TRUE(popup->Collect());
    Advance(2.7f);
    EXPECT_EQ(attribution->tokens,
              std::vector<std::string>{Game::UI::Popup::SuccessRules::MilestoneToken(9)});
    EXPECT_EQ(gifts, 0);  // every gift owned

    level->CurrentLevelData->Level = 10;
    OpenPopup(9, 0.0f, 0.1f);
    Advance(2.3f + Game::Config::GameRules::LoseItTimer);
    ASSERT_TRUE(popup->Collect());
    Advance(2.7f);
    // Still the token from day 9: the list is never cleared between the two days, so a size of 1
    // means that day 10 sent none.
    EXPECT_EQ(attribution->tokens.size(), 1u);
    // The one money catch belongs to day 10, a bonus day; day 9 raised none.
    EXPECT_EQ(moneyCatch, 1);
}

TEST_F(HudTest, AGiftDayRaisesTheGiftWhileGiftsRemain) {
    // Gift days fall one day before the bonus days, so day 4 raises a gift and day 5 would raise
    // the money catch.
    level->CurrentLevelData->Level = 4;
    OpenPopup(3, 0.0f, 0.1f);
    Advance(2.3f + Game::Config::GameRules::LoseItTimer);
    ASSERT_TRUE(popup->Collect());
    Advance(2.7f);
    EXPECT_EQ(gifts, 1);
    EXPECT_EQ(moneyCatch, 0);
}
