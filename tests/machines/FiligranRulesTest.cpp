#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mechanics/fligran/FiligranCatalog.h"

namespace machinestest {
namespace {

using Game::Rules::FiligranCatalog;
using Game::Rules::FiligranRules;

TEST(FiligranCatalog, NameRules) {
    struct Case {
        const char* name;
        bool design;
        bool stripOf3;
        bool true3row1;
        bool other3row1;
    } cases[] = {
        {"fligran_3", true, false, false, false},         {"fligran_12", true, false, false, false},
        {"fligran_3_piece0", false, true, false, true},   {"fligran_3_piece1", false, true, true, false},
        {"fligran_3_piece12", false, true, false, true},  // another strip, not row 1's
        {"fligran_13_piece1", false, false, false, true}, {"fligran_4_piece1", false, false, false, true},
        {"money_fligran_3", false, false, false, false},  {"panel_popup", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FiligranCatalog::IsDesign(c.name), c.design);
        EXPECT_EQ(FiligranCatalog::IsStripOf(c.name, 3), c.stripOf3);
        EXPECT_EQ(FiligranCatalog::IsTruePiece(c.name, 3, 1), c.true3row1);
        EXPECT_EQ(FiligranCatalog::IsOtherPiece(c.name, 3, 1), c.other3row1);
    }
}

TEST(FiligranCatalog, DesignIdsAndOverlays) {
    EXPECT_EQ(FiligranCatalog::DesignId("fligran_0"), 0);
    EXPECT_EQ(FiligranCatalog::DesignId("fligran_17"), 17);
    EXPECT_EQ(FiligranCatalog::DesignId("fligran_x"), std::nullopt);
    EXPECT_EQ(FiligranCatalog::DesignId("fligran_"), std::nullopt);
    EXPECT_EQ(FiligranCatalog::DesignId("fligran_3_piece0"), std::nullopt);
    EXPECT_EQ(FiligranCatalog::DesignName(5), "fligran_5");
    EXPECT_EQ(FiligranCatalog::OverlayName("fligran_5"), "money_fligran_5");
}

// A row whose true piece is in column 3 of 5: three left lifts (0 -> 3) or two right lifts
// (0 -> -2, shown as column 3) reach it; a drag under an eighth of a piece moves nothing; a long
// drag with no swipe still counts as moving but keeps the row where it was.
TEST(FiligranRules, LiftsMoveOnePieceInTheSwipesDirection) {
    const int columns = 5;
    const float piece = 1.0f / (columns - 1);  // a piece in scroll-bar units
    EXPECT_FLOAT_EQ(FiligranRules::Threshold(columns), piece / 8.0f);

    struct Case {
        int previous;
        float drag;  // in pieces
        int swipe;
        int want;
        bool moved;
    } cases[] = {
        {0, 0.6f, +1, 1, true},   {1, 0.6f, +1, 2, true},   {2, 0.6f, +1, 3, true},
        {0, 0.6f, -1, -1, true},  {-1, 0.6f, -1, -2, true}, {0, 0.1f, +1, 0, false},
        {0, -0.1f, -1, 0, false}, {2, 2.0f, 0, 2, true},    {0, -0.2f, -1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " drag " << c.drag << " swipe " << c.swipe);
        bool moved = false;
        const float before = 0.3f;
        EXPECT_EQ(FiligranRules::PositionAfterLift(c.previous, before + c.drag * piece, before, c.swipe,
                                                   columns, moved),
                  c.want);
        EXPECT_EQ(moved, c.moved);
    }
    EXPECT_EQ(FiligranRules::ShownColumn(3, columns), 3);
    EXPECT_EQ(FiligranRules::ShownColumn(-2, columns), 3);
    EXPECT_EQ(FiligranRules::ShownColumn(-1, columns), 4);
    EXPECT_EQ(FiligranRules::ShownColumn(-10, columns), 0);
    EXPECT_EQ(FiligranRules::ShownColumn(7, columns), 2);
}

}  // namespace
}  // namespace machinestest
