#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "level/BaleCreateController.h"
#include "level/ObjectPooler.h"
#include "level/SortBale.h"
#include "vault/BoxInside.h"
#include "vault/GiftController.h"
#include "vault/MoneyCatchRules.h"

namespace vaulttest {
namespace {

using Game::Controllers::BoxInside;
using Game::GameObjects::SortBale;
using Game::Rules::BonusPayout;
using Game::Rules::MoneyCatchRules;

TEST(MoneyCatchRulesTest, TheFactorIsThreeTenthsOfTheDaysBaseTruncated) {
    struct Case {
        int base, factor;
    };
    // Bases of completed days 0, 1 and 4; a caught bundle of 10 at day 0 adds 220.
    for (const Case c : {Case{75, 22}, Case{120, 36}, Case{236, 70}, Case{0, 0}, Case{-5, 0}, Case{3, 0}})
        EXPECT_EQ(MoneyCatchRules::CountFactor(c.base), c.factor) << c.base;
    EXPECT_EQ(10 * MoneyCatchRules::CountFactor(75), 220);
    EXPECT_FLOAT_EQ(MoneyCatchRules::TimerFill(15.0f), 1.0f);
    EXPECT_FLOAT_EQ(MoneyCatchRules::TimerFill(7.5f), 0.5f);
    EXPECT_FLOAT_EQ(MoneyCatchRules::TimerFill(-0.2f), 0.0f);
}

class BoxCounting : public ::testing::Test {
protected:
    engine::Runtime runtime;
    BoxInside* box = nullptr;
    std::vector<int> heard, heardSound;
    int landings = 0;
    void SetUp() override {
        box = engine::GameObject::Create("BoxInside")->AddComponent<BoxInside>();
        box->CountFactor = 22;
        box->Counting = true;
        box->CountChangedHud = [this](int c) { heard.push_back(c); };
        box->CountChangedSound = [this](int c) { heardSound.push_back(c); };
        box->FallInBox = [this] { ++landings; };
    }
    SortBale* Bundle(int value) {
        SortBale* b = engine::GameObject::Create("Bundle")->AddComponent<SortBale>();
        b->Value = value;
        return b;
    }
};

TEST_F(BoxCounting, ACatchAddsOnceAndAFallOutTakesItOffOnce) {
    SortBale* ten = Bundle(10);
    SortBale* fifty = Bundle(50);
    box->BundleEntered(*ten);
    box->BundleEntered(*ten);  // resting in the box: a second report counts nothing
    box->BundleEntered(*fifty);
    EXPECT_EQ(box->Count, 220 + 1100);
    box->BundleLeft(*fifty);
    box->BundleLeft(*fifty);      // left once only
    box->BundleLeft(*Bundle(5));  // never came in
    EXPECT_EQ(box->Count, 220);
    // On the rim: in, out, in again; the final count is what lies inside.
    box->BundleEntered(*fifty);
    box->BundleLeft(*fifty);
    box->BundleEntered(*fifty);
    EXPECT_EQ(box->Count, 220 + 1100);
    EXPECT_EQ(heard, (std::vector<int>{220, 1320, 220, 1320, 220, 1320}));
    EXPECT_EQ(heardSound, heard);  // one sound per change, however many bonuses set the slot
    EXPECT_EQ(landings, 4);
    EXPECT_EQ(box->BundlesInside(), 2);
}

TEST_F(BoxCounting, AfterTheRoundNothingChangesTheHandedOverCount) {
    SortBale* ten = Bundle(10);
    box->BundleEntered(*ten);
    box->Counting = false;
    box->BundleLeft(*ten);  // the pool takes the bundle back
    EXPECT_EQ(box->Count, 220);
    box->Reset();
    EXPECT_EQ(box->Count, 0);
    EXPECT_EQ(box->BundlesInside(), 0);
}

TEST(BonusPayoutTest, PaysExactlyOnceWhateverTheOrderOfVideoAndLoseIt) {
    {  // lose-it pressed while the video runs is refused; the completed video pays x5 once
        BonusPayout p;
        p.Offer(660);
        ASSERT_TRUE(p.StartVideo());
        EXPECT_FALSE(p.CanChoose());
        EXPECT_EQ(p.LoseIt(), -1);
        EXPECT_EQ(p.VideoEnded(true), 3300);
        EXPECT_EQ(p.VideoEnded(true), 0);  // a late second answer
        EXPECT_EQ(p.LoseIt(), -1);
        EXPECT_EQ(p.PaidAmount(), 3300);
    }
    {  // a skipped video gives the choice back; lose-it then pays the sum once
        BonusPayout p;
        p.Offer(660);
        ASSERT_TRUE(p.StartVideo());
        EXPECT_EQ(p.VideoEnded(false), 0);
        EXPECT_TRUE(p.CanChoose());
        EXPECT_EQ(p.LoseIt(), 660);
        EXPECT_FALSE(p.StartVideo());
        EXPECT_EQ(p.VideoEnded(true), 0);  // an answer with no video running
        EXPECT_EQ(p.LoseIt(), -1);
        EXPECT_EQ(p.PaidAmount(), 660);
    }
    {  // nothing caught: both choices pay 0 and move on
        BonusPayout p;
        p.Offer(0);
        EXPECT_EQ(p.LoseIt(), 0);
        EXPECT_EQ(p.CurrentPhase(), BonusPayout::Phase::Paid);
    }
}

TEST(SortBundlePool, ABundleHandedOutAgainComesWithoutItsOldFlags) {
    engine::Runtime runtime;
    auto* pooler = engine::GameObject::Create("Pool")->AddComponent<Game::Managers::ObjectPooler>();
    pooler->Pools = {{"SortBale",
                      engine::Prefab{"SortBale", [](engine::GameObject& go) { go.AddComponent<SortBale>(); }},
                      2}};
    Game::Controllers::BaleCreateController bales;
    auto& first = bales.CreateSortBales(2, {});
    ASSERT_EQ(first.size(), 2u);
    for (SortBale* b : first) {
        b->IsSorted = true;
        b->IsOnTarget = true;
        pooler->DestroyObjectInScene(&b->gameObject());
    }
    for (SortBale* b : bales.CreateSortBales(2, {})) {
        EXPECT_FALSE(b->IsSorted);
        EXPECT_FALSE(b->IsOnTarget);
    }
}

}  // namespace
}  // namespace vaulttest

namespace vaulttest {
namespace {

TEST(GiftOrderTest, GiftsComeInListOrderAndNoneOnceAllAreOwned) {
    using Game::Controllers::NextGiftIndex;
    struct Case {
        int owned, size, next;
    };
    for (const Case c :
         {Case{0, 6, 0}, Case{1, 6, 1}, Case{5, 6, 5}, Case{6, 6, -1}, Case{7, 6, -1}, Case{0, 0, -1}})
        EXPECT_EQ(NextGiftIndex(c.owned, c.size), c.next) << c.owned << " of " << c.size;
}

}  // namespace
}  // namespace vaulttest
