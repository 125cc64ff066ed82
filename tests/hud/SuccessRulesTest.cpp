// The day's payout and the choice of what follows a completed day.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "hud/SuccessRules.h"

using namespace Game::UI::Popup::SuccessRules;

TEST(LevelBase, MatchesTheFormulaWithTiesToEvenForTheFirstFortyLevels) {
    // nearbyint follows the current rounding mode, so the expected values below hold only when
    // ties go to even. The assert stops the test at once if another mode is set.
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    for (int level = 0; level <= 40; ++level) {
        // Two values are easy to check by hand: level 1 gives log2(4) = 2 and 2 * 2 * 30 = 120,
        // and level 5 gives log2(8) = 3 and 270.
        const double l = std::log2(level + 3.0);
        EXPECT_EQ(LevelBase(level), static_cast<int>(std::nearbyint(l * l * 3000.0 / 100.0))) << level;
    }
}

TEST(LevelBase, PaysTheRewardTable) {
    struct Row {
        int completed, base;
        int64_t plain, video;
    };
    // The plain reward is the base times 100 and the video pays three times that: for two
    // completed days 162, 16200 and 48600.
    for (Row r : {Row{0, 75, 7500, 22500}, Row{1, 120, 12000, 36000}, Row{2, 162, 16200, 48600},
                  Row{4, 236, 23600, 70800}, Row{5, 270, 27000, 81000}}) {
        EXPECT_EQ(LevelBase(r.completed), r.base) << r.completed;
        EXPECT_EQ(PlainReward(r.completed), r.plain) << r.completed;
        EXPECT_EQ(VideoReward(r.completed), r.video) << r.completed;
    }
    // A negative count is treated as no completed day.
    EXPECT_EQ(LevelBase(-3), LevelBase(0));
}

TEST(AddMoney, StopsAtTheLargestBalanceInsteadOfWrapping) {
    EXPECT_EQ(AddMoney(100, 7500), 7600);
    // The true sum, 2147502500, does not fit in 32 bits, so the balance stays at the largest
    // value.
    EXPECT_EQ(AddMoney(2147480000, 22500), 2147483647);
}

TEST(Percentage, CutsTheFillToWholePercent) {
    EXPECT_EQ(Percentage(1.0f), 100);
    EXPECT_EQ(Percentage(0.99f), 99);
    // Rounding would show 100% on a bar that is not full, so the fraction is cut off.
    EXPECT_EQ(Percentage(0.999f), 99);
    // The float nearest to 0.29 lies slightly below it. Multiplied in double precision it would be
    // cut to 28, so this row guards the precision of the product.
    EXPECT_EQ(Percentage(0.29f), 29);
    EXPECT_EQ(Percentage(0.0f), 0);
}

TEST(DecideLevelEnd, FollowsThePriorityTable) {
    struct Row {
        int level;
        int bonusEvery;
        float giftEvery;
        int owned;
        bool mapNew;
        LevelEndStep want;
    };
    // With both intervals at 5, bonus days are 5 and 10 while gift days are 4, 9 and 14. The order
    // is bonus, gift, map, next level: a new map item on day 5 or day 4 does not displace the
    // bonus or the gift.
    const Row rows[] = {
        {5, 5, 5, 0, true, LevelEndStep::MoneyCatch},
        {10, 5, 5, 0, false, LevelEndStep::MoneyCatch},
        {4, 5, 5, 0, true, LevelEndStep::Gift},
        {9, 5, 5, 0, false, LevelEndStep::Gift},
        {14, 5, 5, 2, false, LevelEndStep::Gift},
        {9, 5, 5, 3, false, LevelEndStep::NextLevel},  // every gift owned
        {9, 5, 5, 3, true, LevelEndStep::Map},
        {6, 5, 1, 0, false, LevelEndStep::Gift},
        {10, 5, 1, 0, false, LevelEndStep::MoneyCatch},  // both: the bonus wins
        {10, 0, 5, 0, false, LevelEndStep::NextLevel},   // no bonus levels at all
        {7, 5, 5, 0, true, LevelEndStep::Map},
        {2, 5, 5, 0, true, LevelEndStep::NextLevel},  // map only after more than two days
        {7, 5, 5, 0, false, LevelEndStep::NextLevel},
    };
    for (const Row& r : rows) {
        // The level fills the first two fields, so both move together in every row. The 3 is the
        // number of gifts there are, which makes owned = 3 the case with none left.
        LevelEndInput in{r.level, r.level, r.bonusEvery, r.giftEvery, r.owned, 3, r.mapNew};
        EXPECT_EQ(DecideLevelEnd(in), r.want) << "level " << r.level;
    }
}

TEST(MilestoneToken, OnlyDaysNineNineteenAndTwentyNineSendTheirOwnToken) {
    const std::string t9 = MilestoneToken(9), t19 = MilestoneToken(19), t29 = MilestoneToken(29);
    EXPECT_NE(t9, t19);
    EXPECT_NE(t19, t29);
    EXPECT_NE(t9, t29);
    for (const std::string& t : {t9, t19, t29}) {
        // An assert, because the character check below means little for a token of the wrong
        // length.
        ASSERT_EQ(t.size(), 6u);
        for (char ch : t) EXPECT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) << t;
    }
    // The days next to the milestones, and day 0, must give an empty token.
    for (int other : {0, 8, 10, 20, 30}) EXPECT_TRUE(MilestoneToken(other).empty()) << other;
}
