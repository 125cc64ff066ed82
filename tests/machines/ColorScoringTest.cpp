#include <gtest/gtest.h>

#include "mechanics/color/ColorScoring.h"

namespace {

using Game::Controllers::SuccessState;
namespace Scoring = Game::Controllers::ColorScoring;

TEST(ColorScoring, BandsAreOpenIntervalsAroundTheMark) {
    for (const char* variant : {"A", "B"}) {
        const Scoring::Bands b = Scoring::BandsFor(variant, {});
        for (float mark : {0.1f, 0.25f, 0.5f, 0.65f, 0.9f}) {
            SCOPED_TRACE(std::string(variant) + " mark " + std::to_string(mark));
            EXPECT_EQ(Scoring::Evaluate(mark, mark, b), SuccessState::FullSuccess);
            // Exactly a half-width away is outside that band, on either side.
            EXPECT_EQ(Scoring::Evaluate(mark, mark + b.Perfect, b), SuccessState::Success);
            EXPECT_EQ(Scoring::Evaluate(mark, mark - b.Perfect, b), SuccessState::Success);
            EXPECT_EQ(Scoring::Evaluate(mark, mark + b.Success, b), SuccessState::Fail);
            EXPECT_EQ(Scoring::Evaluate(mark, mark - b.Success, b), SuccessState::Fail);
        }
    }
}

TEST(ColorScoring, DifficultyVariantsSetTheBands) {
    const Scoring::Bands scene{0.3f, 0.08f};
    struct Case {
        const char* variant;
        float success, perfect;
    } cases[] = {
        {"A", 0.2f, 0.06f}, {"B", 0.6f, 0.1f}, {"C", 0.3f, 0.08f}, {"", 0.3f, 0.08f}, {"a", 0.3f, 0.08f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const Scoring::Bands b = Scoring::BandsFor(c.variant, scene);
        EXPECT_FLOAT_EQ(b.Success, c.success);
        EXPECT_FLOAT_EQ(b.Perfect, c.perfect);
    }
    // A quick tap on difficulty A leaves a full column 0.15 above a mark of 0.85: a plain success.
    EXPECT_EQ(Scoring::Evaluate(0.85f, 1.0f, Scoring::BandsFor("A", {})), SuccessState::Success);
    // The same tap on difficulty B is still not perfect; a wider miss fails only on A.
    EXPECT_EQ(Scoring::Evaluate(0.85f, 1.0f, Scoring::BandsFor("B", {})), SuccessState::Success);
    EXPECT_EQ(Scoring::Evaluate(0.5f, 0.9f, Scoring::BandsFor("A", {})), SuccessState::Fail);
    EXPECT_EQ(Scoring::Evaluate(0.5f, 0.9f, Scoring::BandsFor("B", {})), SuccessState::Success);
}

/// The percentage after `tubes` tubes all ending in `state`, summed the way the machine sums.
int PercentageAfter(int tubes, SuccessState state) {
    float progress = 0.0f;
    for (int i = 0; i < tubes; ++i) progress += Scoring::ProgressShare(state, tubes);
    return Scoring::BadMoneyPercentage(progress);
}

TEST(ColorScoring, PlainSuccessesGive39Or40ByTubeCount) {
    const struct {
        int tubes;
        int expected;
    } cases[] = {{1, 39}, {2, 39}, {3, 39}, {4, 39}, {5, 40}, {6, 39}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tubes);
        EXPECT_EQ(PercentageAfter(c.tubes, SuccessState::Success), c.expected);
        EXPECT_EQ(PercentageAfter(c.tubes, SuccessState::FullSuccess), 0);
    }
    // Every tube counts the same: one perfect and one plain stop of two tubes.
    const float mixed = Scoring::ProgressShare(SuccessState::FullSuccess, 2) +
                        Scoring::ProgressShare(SuccessState::Success, 2);
    EXPECT_EQ(Scoring::BadMoneyPercentage(mixed), 20);
    EXPECT_EQ(Scoring::ProgressShare(SuccessState::Fail, 3), 0.0f);
    EXPECT_EQ(Scoring::ProgressShare(SuccessState::Success, 0), 0.0f);
}

TEST(ColorScoring, MarkRangesFollowThePlanePosition) {
    EXPECT_FLOAT_EQ(Scoring::MarkRangeFor("A").Min, 0.65f);
    EXPECT_FLOAT_EQ(Scoring::MarkRangeFor("A").Max, 0.9f);
    EXPECT_FLOAT_EQ(Scoring::MarkRangeFor("B").Min, 0.1f);
    EXPECT_FLOAT_EQ(Scoring::MarkRangeFor("B").Max, 0.4f);
    EXPECT_FLOAT_EQ(Scoring::MarkRangeFor("X").Min, 0.5f);
    EXPECT_FLOAT_EQ(Scoring::MarkRangeFor("X").Max, 0.5f);
    EXPECT_FLOAT_EQ(Scoring::DrainPerSecond(4500.0f), 0.225f);
}

}  // namespace
