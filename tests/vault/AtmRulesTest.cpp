/*
 * Checks the ATM arithmetic on plain values, with no scene: the amount owed per completed day, the
 * entry that notes pay down, the spacing of the bales, the sort-ATM target and the draw of bale
 * values. An entry is started with an amount, reports a result for each payment and takes nothing
 * more once it has reached zero or gone below, until Reset puts the start amount back. The draw
 * gets its randomness through an index function from the test, so a fixed seed repeats the same
 * run.
 */
#include <algorithm>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "vault/AtmRules.h"

namespace {

namespace R = Game::Controllers::AtmRules;
using R::PayResult;

TEST(AtmRules, AmountGrowsByFivePerCompletedDay) {
    const struct {
        int completed;
        // Rows follow 250 + 5 * completed: 57 days give 250 + 285 = 535.
        int amount;
    } cases[] = {{0, 250}, {1, 255}, {10, 300}, {57, 535}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completed);
        EXPECT_EQ(R::AmountFor(c.completed), c.amount);
        // A multiple of 5 can be brought to exactly zero with fives alone.
        EXPECT_EQ(R::AmountFor(c.completed) % 5, 0);
    }
}

TEST(AtmRules, NoteButtonsPayDownTheAmount) {
    struct Case {
        const char* name;
        std::vector<int> presses;
        int left;
        PayResult last;
    };
    // Each row starts from 250. The overshoot pays 4 * 50 + 3 * 20 = 260 and leaves -10. Rows with
    // one press too many expect the amount and the result of the press that settled the entry, so
    // a settled entry repeats its answer.
    const Case cases[] = {
        {"five fifties", {50, 50, 50, 50, 50}, 0, PayResult::Paid},
        {"overshoot by ten", {50, 50, 50, 50, 20, 20, 20}, -10, PayResult::Overpaid},
        {"mixed, still owing", {5, 10, 20}, 215, PayResult::Continue},
        {"presses after paying change nothing", {50, 50, 50, 50, 50, 5}, 0, PayResult::Paid},
        {"presses after overpaying change nothing",
         {50, 50, 50, 50, 20, 20, 20, 50},
         -10,
         PayResult::Overpaid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        R::AmountEntry entry;
        entry.Start(R::AmountFor(0));
        PayResult last = PayResult::Continue;
        for (int v : c.presses) last = entry.Pay(v);
        EXPECT_EQ(entry.Amount(), c.left);
        EXPECT_EQ(last, c.last);
        // Payments leave the start amount alone; Reset needs it to go back to.
        EXPECT_EQ(entry.StartAmount(), 250);
    }
}

TEST(AtmRules, ResetRestoresTheStartAmountAndPaysAgain) {
    R::AmountEntry entry;
    entry.Start(300);
    // After five fifties and the twenty 30 is left, so the last fifty ends at -20.
    for (int v : {50, 50, 50, 50, 50, 20, 50}) entry.Pay(v);
    ASSERT_EQ(entry.Amount(), -20);
    ASSERT_TRUE(entry.IsLocked());
    entry.Reset();
    EXPECT_EQ(entry.Amount(), 300);
    EXPECT_FALSE(entry.IsLocked());
    PayResult last = PayResult::Continue;
    // Six fifties make exactly 300, so this also shows that no part of the old payments is left.
    for (int i = 0; i < 6; ++i) last = entry.Pay(50);
    EXPECT_EQ(last, PayResult::Paid);
}

TEST(AtmRules, BalePointsAreEvenlySpacedInsideTheBorders) {
    // Five points cut the width of 6 into six steps of 1, so x runs from 1 to 5 and neither border
    // is used. Height and depth come from the left border, not from the nines of the right one.
    const auto points = R::BalePoints({0.0f, 1.5f, -2.0f}, {6.0f, 9.0f, 9.0f}, 5);
    ASSERT_EQ(points.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(points[static_cast<size_t>(i)].x, static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(points[static_cast<size_t>(i)].y, 1.5f);
        EXPECT_FLOAT_EQ(points[static_cast<size_t>(i)].z, -2.0f);
    }
    EXPECT_TRUE(R::BalePoints({0, 0, 0}, {6, 0, 0}, 0).empty());
}

TEST(AtmRules, TargetIsThreeNotesOfEveryBale) {
    // 3 * (1 + 2 + 5 + 10 + 20) = 3 * 38 = 114.
    EXPECT_EQ(R::SortAtmTarget({1, 2, 5, 10, 20}), 114);
    EXPECT_EQ(R::SortAtmTarget({50, 100, 5, 10, 20}), 555);
    EXPECT_EQ(R::SortAtmTarget({}), 0);
}

TEST(AtmRules, DrawnValuesAreDistinctAndOffered) {
    std::mt19937 rng(3);
    auto index = [&rng](int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng); };
    // Eight entries but six different values, as 1 and 5 stand twice; a draw by position alone
    // could repeat one.
    const std::vector<int> offered{1, 5, 5, 10, 20, 50, 100, 1};
    for (int run = 0; run < 50; ++run) {
        const R::ValueDraw draw = R::DrawBaleValues(offered, 5, index);
        EXPECT_FALSE(draw.FellBack);
        ASSERT_EQ(draw.Values.size(), 5u);
        EXPECT_EQ(std::set<int>(draw.Values.begin(), draw.Values.end()).size(), 5u);
        for (int v : draw.Values) EXPECT_NE(std::find(offered.begin(), offered.end(), v), offered.end());
    }
}

TEST(AtmRules, TooFewDifferentValuesFallBackToTheBuiltInOnes) {
    std::mt19937 rng(5);
    auto index = [&rng](int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng); };
    // Four kinds of which two share a value: three different values for five bales.
    for (const std::vector<int>& offered : {std::vector<int>{5, 10, 10, 20}, std::vector<int>{}}) {
        const R::ValueDraw draw = R::DrawBaleValues(offered, 5, index);
        EXPECT_TRUE(draw.FellBack);
        ASSERT_EQ(draw.Values.size(), 5u);
        EXPECT_EQ(std::set<int>(draw.Values.begin(), draw.Values.end()).size(), 5u);
        const auto& builtIn = R::BuiltInNoteValues();
        for (int v : draw.Values) EXPECT_NE(std::find(builtIn.begin(), builtIn.end(), v), builtIn.end());
    }
    // More bales than even the built-in values: as many as there are, and the draw ends.
    const R::ValueDraw many = R::DrawBaleValues({1}, 50, index);
    // The result may be shorter than the count asked for, so a caller has to go by its size.
    EXPECT_EQ(many.Values.size(), R::BuiltInNoteValues().size());
}

}  // namespace
