#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "machines/GameSceneFixture.h"
#include "mechanics/sort/SortMachineController.h"

namespace machinestest {
namespace {

using Game::GameObjects::SortBale;
using System::LevelStates;

class SortMachine : public GameSceneTest {
protected:
    // The desk needs physics: bundles fall onto it and the finger picks them by ray.
    void SetUp() override {
        GameSceneTest::SetUp();
        physics = std::make_unique<engine::PhysicsWorld>();
    }
    void TearDown() override {
        app.reset();
        physics.reset();
        GameSceneTest::TearDown();
    }
    /// A level of sort states only, live, with the camera at the desk and the bundles settled.
    void OpenSort(std::vector<int> plan = {7}) {
        Open({{1, plan}});
        sort = &Game::Installers::GameInstaller::MainContainer
                    ->Resolve<Game::Controllers::SortMachineController>();
        StartLevel(1.6f);
        ASSERT_EQ(level->LevelState, LevelStates::OnSortMachineState);
        ASSERT_EQ(sort->AllSortBales.size(), 15u);
    }
    int Successes() const {
        return static_cast<int>(
            std::count_if(analytics->events.begin(), analytics->events.end(),
                          [](const auto& e) { return e.kind == "custom" && e.name.ends_with("_success"); }));
    }
    /// Picks `bale` through the camera as a finger would; false when the ray found another.
    bool Pick(SortBale& bale) {
        engine::Camera* camera = engine::Camera::main();
        const glm::vec3 p = camera->WorldToScreenPoint(bale.transform().position());
        sort->TouchBegin({p.x, p.y});
        if (sort->HeldBale() == &bale) return true;
        if (sort->HeldBale()) sort->TouchEnded();
        return false;
    }
    /// Drops the held bale over the box of its kind (the box's volume has reported it).
    void DropOnItsBox() {
        SortBale* held = sort->HeldBale();
        ASSERT_NE(held, nullptr);
        held->IsOnTarget = true;
        held->OnBoxPosition = sort->TargetFor(held->Value)->transform().position();
        sort->TouchEnded();
    }
    /// Every unsorted bale, each picked and dropped on its box at once.
    int SortAllQuickly() {
        int dropped = 0;
        for (int guard = 0; guard < 60 && sort->SortedCount() < 15; ++guard) {
            for (auto& ref : sort->AllSortBales) {
                SortBale* b = ref.Get();
                if (!b || b->IsSorted || !Pick(*b)) continue;
                DropOnItsBox();
                ++dropped;
            }
            if (sort->SortedCount() < 15) Step(1);
        }
        return dropped;
    }
    std::unique_ptr<engine::PhysicsWorld> physics;
    Game::Controllers::SortMachineController* sort = nullptr;
};

TEST_F(SortMachine, ThreeKindsOneBoxEachAndATouchOnTheDeskPicksNothing) {
    OpenSort();
    std::vector<int> kinds;
    for (auto& b : sort->AllSortBales) kinds.push_back(b->Value);
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    ASSERT_EQ(kinds.size(), 3u);
    for (int value : kinds) EXPECT_NE(sort->TargetFor(value), nullptr) << value;

    sort->TouchBegin({2.0f, 2.0f});  // the screen's corner: floor, no bundle
    EXPECT_EQ(sort->HeldBale(), nullptr);
    sort->MovingTouch({270.0f, 480.0f});
    sort->TouchEnded();
    EXPECT_EQ(sort->RightDrops() + sort->WrongDrops(), 0);
}

TEST_F(SortMachine, AHeldBaleGlidesOverItsPileAndAWrongDropGoesBackToWhereItWasScattered) {
    OpenSort();
    SortBale* bale = nullptr;
    for (auto& ref : sort->AllSortBales)
        if (Pick(*ref)) {
            bale = ref.Get();
            break;
        }
    ASSERT_NE(bale, nullptr);
    const float h = sort->GlideHeight(bale->Value);
    EXPECT_NEAR(h, 1.0f + 1.5f * sort->BaleHeight(), 1e-4f);  // the desk top plus one and a half bales
    sort->MovingTouch({270.0f, 560.0f});
    EXPECT_NEAR(bale->transform().position().y, h, 1e-3f);
    sort->TouchEnded();
    EXPECT_EQ(sort->WrongDrops(), 1);
    Advance(0.6f);
    EXPECT_NEAR(bale->transform().position().x, bale->StartPosition.x, 0.35f);
    EXPECT_NEAR(bale->transform().position().z, bale->StartPosition.z, 0.35f);
    EXPECT_FALSE(bale->IsSorted);
}

// A bale knocked off the desk would leave the round unfinishable: it comes back.
TEST_F(SortMachine, ABaleThatFallsOffTheDeskIsPutBack) {
    OpenSort();
    SortBale* bale = sort->AllSortBales[3].Get();
    bale->transform().SetPosition({bale->StartPosition.x, -4.0f, bale->StartPosition.z});
    Step(1);
    EXPECT_EQ(sort->BalesRecovered(), 1);
    EXPECT_GT(bale->transform().position().y, 0.9f);
    Advance(1.0f);
    EXPECT_TRUE(Pick(*bale)) << "it can be picked again";
}

// The last drops overlap: the state ends once, and only when the last bale has landed.
TEST_F(SortMachine, OverlappingLastDropsEndTheStateOnceAfterTheLastLanding) {
    OpenSort();
    EXPECT_EQ(SortAllQuickly(), 15);
    EXPECT_EQ(sort->SortedCount(), 15);
    EXPECT_EQ(level->LevelState, LevelStates::OnSortMachineState) << "the last move has not landed yet";
    Advance(1.0f);
    EXPECT_TRUE(sort->IsStateDone());
    EXPECT_NE(level->LevelState, LevelStates::OnSortMachineState);
    Advance(1.0f);
    EXPECT_EQ(Successes(), 1);
    EXPECT_TRUE(UserData().Progress->IsSortTutorialDone);
}

// A pooled bale reused by the second round goes back to where this round scattered it.
TEST_F(SortMachine, ASecondRoundRecordsItsOwnStartPositions) {
    OpenSort({7, 7});
    std::vector<glm::vec3> first;
    for (auto& b : sort->AllSortBales) first.push_back(b->StartPosition);
    SortAllQuickly();
    Advance(1.0f);
    ASSERT_EQ(level->LevelState, LevelStates::OnSortMachineState);
    ASSERT_FALSE(sort->IsStateDone());
    int moved = 0;
    for (size_t i = 0; i < sort->AllSortBales.size(); ++i) {
        SortBale* b = sort->AllSortBales[i].Get();
        EXPECT_FALSE(b->IsSorted);
        if (i < first.size() && glm::length(b->StartPosition - first[i]) > 1e-3f) ++moved;
        // Scattered over the desk, not left at the boxes where the last round ended.
        EXPECT_LT(b->StartPosition.z, 1.5f);
    }
    EXPECT_GT(moved, 10);
}

}  // namespace
}  // namespace machinestest
