// Pools and bale layouts: what the machines rely on when they pick up a bale.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelFlowFixture.h"
#include "level/BaleCreateController.h"
#include "level/LevelObjectController.h"

using namespace flowtest;
using Game::Controllers::BaleCreateController;
using Game::GameObjects::MoneyObject;
using Game::Managers::ObjectPooler;

namespace {

// A pool of only three notes, so that a fourth spawn already wraps round to the first object.
class PoolTest : public ::testing::Test {
protected:
    engine::Runtime runtime;
    ObjectPooler* pooler = nullptr;
    void SetUp() override {
        pooler = engine::GameObject::Create("Pool")->AddComponent<ObjectPooler>();
        pooler->Pools = {{"Money", NotePrefab(), 3}};
    }
};

TEST_F(PoolTest, SpawningPastTheSizeReusesTheEarliestObjectAndUnknownTagsSpawnNothing) {
    std::vector<engine::GameObject*> spawned;
    for (int i = 0; i < 4; ++i)
        spawned.push_back(pooler->SpawnFromPool("Money", {float(i), 0, 0}, {1, 0, 0, 0}));
    // The first object is handed out again although it is still active, and it is moved to the new
    // position. A holder of a pooled object can therefore lose it to a later spawn.
    EXPECT_EQ(spawned[3], spawned[0]);
    EXPECT_NE(spawned[1], spawned[0]);
    EXPECT_TRUE(spawned[3]->activeSelf());
    EXPECT_FLOAT_EQ(spawned[3]->transform().position().x, 3.0f);

    // Counting the scene's objects shows that an unknown tag creates nothing, beyond merely
    // returning null.
    size_t before = runtime.scenes().GetActiveScene()->objects().size();
    EXPECT_EQ(pooler->SpawnFromPool("NoSuchTag", {}, {1, 0, 0, 0}), nullptr);
    EXPECT_EQ(runtime.scenes().GetActiveScene()->objects().size(), before);
}

TEST_F(PoolTest, ReturningAnObjectParksItInactiveUnderThePoolWithoutChangingTheOrder) {
    auto* first = pooler->SpawnFromPool("Money", {}, {1, 0, 0, 0});
    auto* other = engine::GameObject::Create("Other");
    // The note is put under another parent first, so that the check below proves the pool takes it
    // back.
    first->transform().SetParent(&other->transform());
    pooler->DestroyObjectInScene(first);
    pooler->DestroyObjectInScene(nullptr);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform().parent(), &pooler->transform());
    // A returned object keeps its place in the queue: two spawns give the second and third notes,
    // and only the next one comes round to the first.
    pooler->SpawnFromPool("Money", {}, {1, 0, 0, 0});
    pooler->SpawnFromPool("Money", {}, {1, 0, 0, 0});
    EXPECT_EQ(pooler->SpawnFromPool("Money", {}, {1, 0, 0, 0}), first);
}

TEST_F(PoolTest, AnObjectDestroyedByMistakeIsSkippedInsteadOfHandedOut) {
    auto* first = pooler->SpawnFromPool("Money", {}, {1, 0, 0, 0});
    engine::DestroyImmediate(first);
    // With two notes left, four spawns go past the destroyed one's place in the queue and carry on
    // beyond it.
    for (int i = 0; i < 4; ++i) {
        auto* obj = pooler->SpawnFromPool("Money", {}, {1, 0, 0, 0});
        ASSERT_NE(obj, nullptr);
        EXPECT_NE(obj->GetComponent<MoneyObject>(), nullptr);
    }
}

// A pool that runs out reuses its earliest object instead of failing, so one smaller than a bale
// would pull notes out of the bale being built.
TEST(PoolSizes, CoverTheLargestBaleTheConfigurationAllows) {
    EXPECT_GE(Game::Managers::PoolSizes::Money, System::kMaxSlicesPerBale * System::kMaxNotesPerSlice);
    EXPECT_GE(Game::Managers::PoolSizes::Money, 52);
    EXPECT_GE(Game::Managers::PoolSizes::Slice, 40);
    EXPECT_GE(Game::Managers::PoolSizes::MoneyEdge, 40);
    EXPECT_GE(Game::Managers::PoolSizes::SortBale, 100);
    EXPECT_GE(Game::Managers::PoolSizes::Bale, 5);
}

TEST(NoteQuality, DrawsOneToNinetyNineAgainstThePercentage) {
    engine::Random::InitState(5);
    int bad[3] = {0, 0, 0};
    const int pct[3] = {-1, 0, 99};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 2000; ++i) bad[k] += BaleCreateController::DrawBadMoney(pct[k]) ? 1 : 0;
    // A note is bad when the draw from 1 to 99 is not above the percentage. No draw reaches 0 or
    // -1, and every draw meets 99, so these three counts are exact.
    EXPECT_EQ(bad[0], 0);
    EXPECT_EQ(bad[1], 0);
    EXPECT_EQ(bad[2], 2000);
    int half = 0;
    for (int i = 0; i < 20000; ++i) half += BaleCreateController::DrawBadMoney(50) ? 1 : 0;
    // For 50 the bad draws are 1 to 50 out of 99, about 0.505. Over 20000 draws the standard
    // deviation is about 0.0035, so the tolerance leaves ample room for chance.
    EXPECT_NEAR(half / 20000.0, 50.0 / 99.0, 0.02);
}

/// A pool and a bale builder with no level manager (so no level record and the menu state).
class BaleBuilderTest : public PoolTest {
protected:
    Game::Controllers::LevelObjectController objects{NotePrefab(), EdgePrefab(), {}};
    BaleCreateController bales;
    void SetUp() override {
        PoolTest::SetUp();
        // This replaces the three-note pool of the base class before anything is spawned, and adds
        // the other tags that the bales are built from.
        pooler->Pools = {
            {"Bale", {"Bale", [](engine::GameObject&) {}}, 5},
            {"Slice", {"Slice", [](engine::GameObject&) {}}, 40},
            {"MoneyEdge", EdgePrefab(), 40},
            {"Money", NotePrefab(), 160},
            {"SortBale",
             {"SortBale", [](engine::GameObject& go) { go.AddComponent<Game::GameObjects::SortBale>(); }},
             100}};
        bales.Setup(objects, nullptr, pooler);
    }
};

TEST_F(BaleBuilderTest, MeasuresTheTemplates) {
    // The note mesh is 1.0 wide with a scale of 0.5, so the measured width has to take the
    // template's scale into account.
    EXPECT_FLOAT_EQ(bales.NoteWidth(), kNoteWidth);
    EXPECT_FLOAT_EQ(bales.NoteThickness(), kNoteThickness);
    EXPECT_FLOAT_EQ(bales.EdgeWidth(), kEdgeWidth);
}

TEST_F(BaleBuilderTest, LargeBaleStacksSlicesOfEdgeThenNotesTowardsMinusX) {
    const glm::vec3 p{10.0f, 1.0f, -2.0f};
    engine::GameObject* root = bales.CreateBale(3, 2, p, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform().parent(), nullptr);
    ASSERT_EQ(root->transform().childCount(), 2);
    // The template's own position is added to the requested one: (10, 1, -2) plus (0, 0.5, 0)
    // gives (10, 1.5, -2).
    const glm::vec3 origin = p + kNoteTemplatePosition;
    for (int a = 0; a < 2; ++a) {
        engine::Transform* slice = root->transform().GetChild(a);
        // Slices lie two note thicknesses apart, so the second one is 0.04 higher, at y = 1.54.
        EXPECT_NEAR(slice->position().y, origin.y + 2.0f * kNoteThickness * a, 1e-5f);
        ASSERT_EQ(slice->childCount(), 4);
        auto* edge = slice->GetChild(0)->gameObject().GetComponent<MoneyObject>();
        ASSERT_NE(edge, nullptr);
        // Child 0 of a slice is the edge piece, which counts as bad money by itself; the notes
        // start at child 1.
        EXPECT_TRUE(edge->IsBadMoney);
        EXPECT_NEAR(slice->GetChild(0)->position().x, origin.x, 1e-5f);
        for (int i = 0; i < 3; ++i) {
            engine::Transform* note = slice->GetChild(i + 1);
            // The first note's centre lies half an edge and half a note from the origin, 0.05 +
            // 0.25 = 0.3, and each further note adds 0.5. The three centres are at x = 9.7, 9.2
            // and 8.7.
            EXPECT_NEAR(note->position().x,
                        origin.x - (kNoteWidth * i + kEdgeWidth * 0.5f + kNoteWidth * 0.5f), 1e-5f);
            EXPECT_NEAR(note->position().z, origin.z, 1e-5f);
            auto* money = note->gameObject().GetComponent<MoneyObject>();
            EXPECT_FALSE(money->IsBadMoney);
            EXPECT_EQ(money->MoneyValue, 0);
            // A half turn may be reported as 180 or -180 degrees, so only the size is compared.
            EXPECT_NEAR(std::abs(note->eulerAngles().y), 180.0f, 1e-3f);
            // The watermark picture stays hidden outside the cutter state.
            EXPECT_FALSE(note->GetChild(0)->gameObject().GetComponent<engine::SpriteRenderer>()->enabled());
        }
    }
}

TEST_F(BaleBuilderTest, LargeBaleWithoutSlicesIsAnEmptyRoot) {
    engine::GameObject* root = bales.CreateBale(3, 0, {}, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform().childCount(), 0);
}

TEST_F(BaleBuilderTest, TheLargestBaleGetsDistinctNotes) {
    engine::GameObject* root = bales.CreateBale(System::kMaxNotesPerSlice, System::kMaxSlicesPerBale, {}, 0);
    std::set<engine::GameObject*> notes;
    for (engine::Transform* slice : root->transform().children())
        for (engine::Transform* piece : slice->children()) notes.insert(&piece->gameObject());
    // A recycled piece would appear in the set only once and lower the count. The extra one per
    // slice is its edge.
    EXPECT_EQ(notes.size(), size_t(System::kMaxSlicesPerBale * (System::kMaxNotesPerSlice + 1)));
}

TEST_F(BaleBuilderTest, SmallBaleStacksNotesUpwardsAndTurnsTheRoot) {
    const glm::vec3 p{1.0f, 2.0f, 3.0f};
    engine::GameObject* root = bales.CreateSmallBale(52, p, -1, {0.0f, -90.0f, 90.0f});
    ASSERT_EQ(root->transform().childCount(), 52);
    for (int i = 0; i < 52; ++i) {
        engine::Transform* note = root->transform().GetChild(i);
        // Notes in a small bale are 1.6 thicknesses apart, 0.032 each, so the last one sits at
        // 1.632. The local position is read because the root itself is turned, which tilts the
        // stack in the world.
        EXPECT_NEAR(note->localPosition().y, kNoteThickness * 1.6f * i, 1e-4f);
        EXPECT_FALSE(note->gameObject().GetComponent<MoneyObject>()->IsBadMoney);
    }
    glm::vec3 euler = root->transform().eulerAngles();
    EXPECT_NEAR(std::abs(euler.z), 90.0f, 1e-3f);
    EXPECT_NEAR(root->transform().position().x, p.x, 1e-5f);
}

TEST_F(BaleBuilderTest, SortBalesRefillTheSameList) {
    auto& first = bales.CreateSortBales(15, {0, 1, 0});
    EXPECT_EQ(first.size(), 15u);
    auto& second = bales.CreateSortBales(4, {0, 1, 0});
    // The builder keeps one list and returns a reference to it, so a caller that holds the first
    // result sees it change with the next call: 15 entries become 4.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.size(), 4u);
}

}  // namespace
