#include <gtest/gtest.h>

#include <vector>

#include "vault/FloatingAmountPlacement.h"

namespace vaulttest {
namespace {

using Game::Controllers::FloatingAmountPlacement;
using Box = FloatingAmountPlacement::Box;

bool Covers(glm::vec2 at, glm::vec2 size, const Box& other) {
    const glm::vec2 reach = (size + other.Size) * 0.5f - glm::abs(at - other.Center);
    return reach.x > 0.0f && reach.y > 0.0f;
}

// The bonus's area on a 360 x 640 screen: about two amounts wide and two and a half high.
TEST(FloatingAmountPlacementTest, AnAmountStandsClearOfTheOnesStillFloatingWhileThereIsRoom) {
    const glm::vec2 lo{84, 360}, hi{264, 456}, size{109, 39};
    const struct {
        const char* name;
        glm::vec2 drawn;
        std::vector<Box> shown;
        bool clear;  // expected to end up covering none
        bool atDrawn;
    } cases[] = {
        {"nothing floating", {150, 400}, {}, true, true},
        {"a clear spot is kept", {250, 370}, {{{100, 440}, size}}, true, true},
        {"the quick catch across the middle", {180, 400}, {{{170, 405}, size}}, true, false},
        {"three floating",
         {200, 380},
         {{{120, 380}, size}, {{250, 420}, size}, {{100, 450}, size}},
         true,
         false},
        {"no room left: the least covered",
         {150, 400},
         {{{84, 360}, size},
          {{84, 408}, size},
          {{84, 456}, size},
          {{264, 360}, size},
          {{264, 408}, size},
          {{264, 456}, size},
          {{174, 408}, size}},
         false,
         false},
    };
    for (const auto& c : cases) {
        const glm::vec2 at = FloatingAmountPlacement::Place(c.drawn, size, lo, hi, c.shown);
        bool covers = false;
        for (const Box& b : c.shown) covers |= Covers(at, size, b);
        EXPECT_EQ(!covers, c.clear) << c.name << " at " << at.x << "," << at.y;
        EXPECT_EQ(at == c.drawn, c.atDrawn) << c.name;
        EXPECT_TRUE(at.x >= lo.x && at.x <= hi.x && at.y >= lo.y && at.y <= hi.y) << c.name;
    }
    // Moved along its own height first: a catch drawn on the right stays on the right if it can.
    const glm::vec2 right =
        FloatingAmountPlacement::Place({240, 400}, size, lo, hi, std::vector<Box>{{{235, 405}, size}});
    EXPECT_EQ(right.x, 240.0f);
}

}  // namespace
}  // namespace vaulttest
