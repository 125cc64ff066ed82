/*
 * Checks the sort stage's rules without building the game scene: which money kinds a round may
 * use, how high piles grow, where targets stand, and how a bale reacts to the boxes it touches.
 * The rule tests pass small hand-made lists to SortRules and compare the resulting values. The
 * trigger test needs live game objects, so its fixture creates a bare runtime with one scene and
 * calls the bale's trigger handlers directly, with no physics step involved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "level/SortBale.h"
#include "mechanics/sort/SortRules.h"

namespace machinestest {
namespace {

using Game::GameObjects::SortBale;
using Game::GameObjects::TargetBale;
using Game::Rules::SortRules;

// Only the id and the value are filled in, so these are all the rules have to tell one kind from
// another.
std::shared_ptr<const System::MoneyData> Kind(const std::string& id, int value) {
    auto m = std::make_shared<System::MoneyData>();
    m->Id = id;
    m->Value = value;
    return m;
}

// Reduces a list to its values in order. Each entry is dereferenced, so the lists passed in must
// hold no nulls.
std::vector<int> Values(const SortRules::Kinds& kinds) {
    std::vector<int> out;
    for (const auto& k : kinds) out.push_back(k->Value);
    return out;
}

TEST(SortRules, UsableKindsSkipSpecialsAndRepeatedValues) {
    const SortRules::Kinds candidates = {Kind("dollar_1", 1),
                                         Kind("dollar_special_gold", 500),
                                         nullptr,
                                         Kind("dollar_5", 5),
                                         Kind("euro_5", 5),
                                         Kind("dollar_10", 10)};
    // The gold special, the null entry and the second kind worth 5 drop out, and the rest keep
    // their order. Comparing values alone does not show which of the two fives was kept.
    EXPECT_EQ(Values(SortRules::UsableKinds(candidates)), (std::vector<int>{1, 5, 10}));
}

// Remote configuration that leaves fewer than three sortable kinds must not stall the round.
TEST(SortRules, TooFewKindsFallBackToTheGamesOwn) {
    const SortRules::Kinds builtIn = {Kind("dollar_1", 1), Kind("dollar_5", 5), Kind("dollar_10", 10),
                                      Kind("dollar_special_gold", 500)};
    // What counts is usable kinds, not list length: three copies of dollar_5 make one usable kind,
    // short of the three asked for, and the two specials make none. Both cases therefore get 1, 5,
    // 10 from the built-in list, whose own special is skipped too.
    struct Case {
        const char* name;
        SortRules::Kinds unlocked;
        bool fellBack;
        std::vector<int> values;
    } cases[] = {
        {"enough",
         {Kind("dollar_20", 20), Kind("dollar_50", 50), Kind("dollar_100", 100)},
         false,
         {20, 50, 100}},
        {"empty", {}, true, {1, 5, 10}},
        {"one repeated", {Kind("dollar_5", 5), Kind("dollar_5", 5), Kind("dollar_5", 5)}, true, {1, 5, 10}},
        {"specials only", {Kind("dollar_special_gold", 500), Kind("dollar_special_x", 7)}, true, {1, 5, 10}},
    };
    // The form that fills lists the caller keeps gives the same, whatever the lists held before.
    SortRules::Kinds usable, own;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool fellBack = false;
        EXPECT_EQ(Values(SortRules::ChooseKindSource(c.unlocked, builtIn, 3, fellBack)), c.values);
        EXPECT_EQ(fellBack, c.fellBack);
        // Starts as the opposite of the expected answer, so the check passes only if the call
        // writes the flag in both outcomes.
        bool keptFellBack = !c.fellBack;
        EXPECT_EQ(Values(SortRules::ChooseKindSource(c.unlocked, builtIn, 3, keptFellBack, usable, own)),
                  c.values);
        EXPECT_EQ(keptFellBack, c.fellBack);
    }
    // When even the game's own kinds are short, the better of the two is kept.
    bool fellBack = false;
    // Two usable kinds against one built-in kind: the caller's pair is returned, yet the flag is
    // still true. It therefore reports that the unlocked kinds fell short, not which list was
    // chosen.
    const SortRules::Kinds two = {Kind("a", 1), Kind("b", 2)};
    EXPECT_EQ(Values(SortRules::ChooseKindSource(two, {Kind("c", 3)}, 3, fellBack)),
              (std::vector<int>{1, 2}));
    EXPECT_TRUE(fellBack);
}

TEST(SortRules, PilesAndTargetRow) {
    // The fourth bale of a kind lands 1.5 + 3 bale heights above its box.
    EXPECT_FLOAT_EQ(SortRules::PileHeight(2.0f, 0.4f, 3), 2.0f + 0.4f * 4.5f);
    // The first bale already sits one and a half heights up: 2.0 + 0.4 * 1.5 = 2.6.
    EXPECT_FLOAT_EQ(SortRules::PileHeight(2.0f, 0.4f, 0), 2.6f);
    // Both results fit slots 2 wide with the target at the slot's centre: -4 + 2 * 0.5 = -3 for
    // index 0 and -4 + 2 * 2.5 = 1 for index 2.
    EXPECT_FLOAT_EQ(SortRules::TargetX(-4.0f, 4.0f, 0), -3.0f);
    EXPECT_FLOAT_EQ(SortRules::TargetX(-4.0f, 4.0f, 2), 1.0f);
}

class SortBaleTriggers : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = std::make_unique<engine::Runtime>();
        runtime->scenes().CreateScene("sort");
    }
    void TearDown() override { runtime.reset(); }
    // A negative targetValue, the default, leaves out the TargetBale component, which makes a
    // plain obstacle such as the desk. Zero would still make a target.
    engine::BoxCollider& Box(const char* name, glm::vec3 at, int targetValue = -1) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().SetPosition(at);
        if (targetValue >= 0) go->AddComponent<TargetBale>()->Value = targetValue;
        return *go->AddComponent<engine::BoxCollider>();
    }
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(SortBaleTriggers, OnlyTheMatchingTargetTakesTheBaleAndAnyTargetReleasesIt) {
    SortBale* bale = engine::GameObject::Create("Bale")->AddComponent<SortBale>();
    bale->Value = 5;
    engine::BoxCollider& five = Box("Five", {2, 1, 3}, 5);
    engine::BoxCollider& ten = Box("Ten", {6, 1, 3}, 10);
    engine::BoxCollider& desk = Box("Desk", {0, 0, 0});

    bale->OnTriggerEnter(ten);
    EXPECT_FALSE(bale->IsOnTarget);
    bale->OnTriggerEnter(desk);
    EXPECT_FALSE(bale->IsOnTarget);
    bale->OnTriggerEnter(five);
    EXPECT_TRUE(bale->IsOnTarget);
    // The bale has stored the position of the box it entered, not its own.
    EXPECT_EQ(bale->OnBoxPosition, glm::vec3(2, 1, 3));
    bale->OnTriggerExit(desk);  // not a target: still over its box
    EXPECT_TRUE(bale->IsOnTarget);
    bale->OnTriggerExit(ten);  // any target's exit clears it
    EXPECT_FALSE(bale->IsOnTarget);

    // Entering again sets IsOnTarget, so the reset below has both flags to clear.
    bale->OnTriggerEnter(five);
    bale->IsSorted = true;
    bale->ResetSortState();
    EXPECT_FALSE(bale->IsOnTarget);
    EXPECT_FALSE(bale->IsSorted);
}

}  // namespace
}  // namespace machinestest
