/*
 * Plays the gift screen with a free gift, a rewarded gift and no gift left. Enter sets up the
 * owned gifts and the video hooks, then starts the state; the tests press the buttons through the
 * controller's click methods. The video hook only stores its callback, so a test decides when the
 * video ends, how it ends and whether it answers twice. Ownership is read from the saved progress
 * and claims from the recorded analytics events.
 */
#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "VaultFixture.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserProgress.h"
#include "vault/GiftController.h"

namespace vaulttest {
namespace {

using Game::Controllers::GiftController;
using System::LevelStates;

/// The gift screen in the real game scene, with a rewarded video the test answers by hand.
class GiftScene : public VaultSceneTest {
protected:
    // Owns the first `owned` gifts of the list, so the one at that index comes next: 0 offers the
    // first, 1 the second, and 6 leaves none. A failed ASSERT in here ends only this helper, not
    // the test that called it.
    void Enter(size_t owned) {
        Open({{1, {1}}});
        gift = level->Registry().FindAs<GiftController>(LevelStates::OnGiftState);
        ASSERT_NE(gift, nullptr);
        ASSERT_EQ(gift->GiftItemDatas.size(), 6u);
        auto& mine = UserData().Progress->OwnedGiftItems;
        mine.clear();
        for (size_t i = 0; i < owned; ++i) mine.push_back(gift->GiftItemDatas[i].Id);
        // The hooks are in place before the state starts, so it cannot reach for another video.
        gift->IsRewardedReady = [] { return true; };
        gift->ShowRewarded = [this](int, std::function<void(bool)> done) {
            ++videos;
            // Kept and not called: the video counts as running until the test answers.
            answer = std::move(done);
        };
        level->StartGiftState();
        Advance(0.5f);
    }
    // Exactly one entry counts, so a gift stored twice fails just like a missing one.
    bool Owns(int id) {
        const auto& mine = UserData().Progress->OwnedGiftItems;
        return std::count(mine.begin(), mine.end(), id) == 1;
    }
    int Named(const std::string& name) const {
        return static_cast<int>(std::count_if(analytics->events.begin(), analytics->events.end(),
                                              [&](const auto& e) { return e.name == name; }));
    }
    GiftController* gift = nullptr;
    std::function<void(bool)> answer;
    int videos = 0;
};

TEST_F(GiftScene, AFreeGiftIsOwnedAtOnceOpensAndOneClaimOpensTheMapOnce) {
    Enter(0);
    ASSERT_EQ(level->LevelState, LevelStates::OnGiftState);
    const auto* first = gift->CurrentGift();
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->IsRewarded);
    EXPECT_TRUE(Owns(first->Id)) << "a free gift is the player's before the box opens";
    gift->OpenButtonClicked();
    EXPECT_EQ(videos, 0);
    // The box needs this time to open before the claim button can be seen.
    Advance(1.0f);
    ASSERT_TRUE(gift->IsBoxOpened());
    ASSERT_TRUE(gift->ClaimButton()->gameObject().activeInHierarchy());
    gift->ClaimButtonClicked();
    gift->ClaimButtonClicked();
    EXPECT_EQ(Named("map_open_auto_after_gift_claim"), 1);
    EXPECT_TRUE(UserData().Progress->NewGiftClaimed);
    EXPECT_TRUE(Owns(first->Id));
}

TEST_F(GiftScene, LoseItWaitsForTheVideoAndALateAnswerAfterLeavingOpensNothing) {
    Enter(1);
    const auto* second = gift->CurrentGift();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->IsRewarded);
    // Kept by value, so the checks after leaving the state do not depend on the gift pointer.
    const int id = second->Id;
    EXPECT_FALSE(Owns(id));
    gift->OpenButtonClicked();
    ASSERT_EQ(videos, 1);
    ASSERT_TRUE(gift->IsVideoRunning());
    gift->LoseItButtonClicked();  // refused while the video runs
    EXPECT_EQ(level->LevelState, LevelStates::OnGiftState);
    EXPECT_EQ(Named("gift:lose_it"), 0);

    // A copy, so the same video can answer a second time even if the member is set again.
    auto skipped = answer;
    skipped(false);  // skipped: nothing given, the box stays shut
    EXPECT_FALSE(Owns(id));
    EXPECT_FALSE(gift->IsBoxOpened());
    gift->LoseItButtonClicked();
    EXPECT_EQ(Named("gift:lose_it"), 1);
    Advance(0.5f);
    EXPECT_NE(level->LevelState, LevelStates::OnGiftState);
    skipped(true);  // a late second answer of the old video
    Advance(1.0f);
    EXPECT_FALSE(Owns(id));
    EXPECT_FALSE(gift->IsBoxOpened());
}

TEST_F(GiftScene, ACompletedVideoGivesTheRewardedGiftOnce) {
    Enter(1);
    const int id = gift->CurrentGift()->Id;
    gift->OpenButtonClicked();
    ASSERT_TRUE(answer);
    answer(true);
    // The second answer must not add the gift again; Owns would then count two and fail.
    answer(true);
    EXPECT_TRUE(Owns(id));
    EXPECT_TRUE(gift->IsBoxOpened());
}

TEST_F(GiftScene, WithEveryGiftOwnedTheDayGoesOn) {
    // All six are owned, so the state has nothing to offer and must have moved on within the half
    // second that Enter waits.
    Enter(6);
    EXPECT_EQ(gift->CurrentGift(), nullptr);
    EXPECT_NE(level->LevelState, LevelStates::OnGiftState);
    EXPECT_EQ(UserData().Progress->OwnedGiftItems.size(), 6u);
}

}  // namespace
}  // namespace vaulttest
