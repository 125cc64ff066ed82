/*
 * Tests a row of items that repeats endlessly, first as plain arithmetic and then on a live scroll
 * view. The static functions wrap indices and offsets and place items around the view's centre.
 * The fixture then joins a ScrollRect, which moves the content, to an InfiniteScroll, which moves
 * the items within that content. An item's place in the view is its own x plus the content's x,
 * and the tests keep checking that sum.
 */
#include "UiFixture.h"
#include "engine/ui/InfiniteScroll.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"

namespace uitest {
namespace {

// C++ gives -6 % 5 as -1, so a bare remainder is not enough; the result has to be 4. A count of
// zero or less yields 0 rather than a division by zero.
TEST(InfiniteScrollMath, WrapIndexIsNeverNegative) {
    struct Case {
        int i, n, want;
    } cases[] = {{0, 5, 0},  {4, 5, 4},   {5, 5, 0}, {-1, 5, 4}, {-5, 5, 0}, {-6, 5, 4},
                 {13, 5, 3}, {-13, 5, 2}, {3, 1, 0}, {7, 0, 0},  {-2, -3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(InfiniteScroll::WrapIndex(c.i, c.n), c.want) << c.i << " mod " << c.n;
}

// The upper end belongs to the next turn: with period 500, 250 becomes -250 while 249 stays. 1200
// loses two periods and gives 200. A period of zero or less returns the value unchanged.
TEST(InfiniteScrollMath, WrapToPeriodKeepsHalfOpenRange) {
    struct Case {
        float x, period, want;
    } cases[] = {{0, 500, 0},      {249, 500, 249},    {250, 500, -250}, {-250, 500, -250}, {-251, 500, 249},
                 {1200, 500, 200}, {-1200, 500, -200}, {7, 0, 7},        {7, -1, 7}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(InfiniteScroll::WrapToPeriod(c.x, c.period), c.want) << c.x;
}

// Five items 100 apart: at any content offset every item sits in the view's ring
// [-250, 250) and the centred one is the position modulo five, for negative positions too.
TEST(InfiniteScrollMath, ItemsRingAroundTheCentre) {
    const int n = 5;
    const float s = 100.0f;
    struct Case {
        int position;  // logical position: content at -position * spacing
        int centred;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 0}, {-1, 4}, {-2, 3}, {-6, 4}, {12, 2}, {-12, 3}};
    for (const Case& c : cases) {
        // Content moves against the position. For position -6 the offset is 600, and item 4, whose
        // plain slot is 400, must move two periods down to -600 to reach the centre.
        const float offset = -static_cast<float>(c.position) * s;
        EXPECT_EQ(InfiniteScroll::CentredItem(n, s, offset), c.centred) << c.position;
        for (int i = 0; i < n; ++i) {
            const float inView = InfiniteScroll::ItemPosition(i, n, s, offset) + offset;
            EXPECT_GE(inView, -250.0f) << c.position << " item " << i;
            EXPECT_LT(inView, 250.0f) << c.position << " item " << i;
        }
        const float centre = InfiniteScroll::ItemPosition(c.centred, n, s, offset) + offset;
        EXPECT_NEAR(centre, 0.0f, 1e-3f) << c.position;
    }
    // Half way between two slots the nearer one wins; the ring still has one item per slot.
    EXPECT_EQ(InfiniteScroll::CentredItem(n, s, -140.0f), 1);
    EXPECT_EQ(InfiniteScroll::CentredItem(n, s, -160.0f), 2);
    // An offset of 160 is position -1.6, which rounds to -2 and wraps to item 3.
    EXPECT_EQ(InfiniteScroll::CentredItem(n, s, 160.0f), 3);
}

/// A 300-wide view over a row of five 100-wide items, dragged by a scroll rect.
class InfiniteScrollTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        view = Child(root(), "View", {0, 0}, {300, 100}, {540, 600});
        ImageOn(view);
        view->gameObject().AddComponent<RectMask2D>();
        content = Child(view, "Content", {0.5f, 0.5f}, {100, 100});
        for (int i = 0; i < 5; ++i) ImageOn(Child(content, "Item", {0.5f, 0.5f}, {100, 100}));
        auto* scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->vertical = false;
        // Unrestricted movement lets the content travel past its ends, and without inertia it
        // stays where the drag left it, so the drag test can expect a fixed distance.
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        scroll->inertia = false;
        ring = view->gameObject().AddComponent<InfiniteScroll>();
        // Called once the five children exist. The initial layout test reads their positions
        // without stepping a frame first.
        ring->Initialize(content, 100.0f);
    }
    // This x is relative to the content; add the content's own x to get the place in the view.
    float ItemX(int i) {
        return RectOf(content->transform().GetChild(i)->gameObject())->anchoredPosition().x;
    }
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    InfiniteScroll* ring = nullptr;
};

// Slots 300 and 400 fall outside [-250, 250), so one period of 500 is taken off, giving -200 and
// -100. Slot 200 still fits.
TEST_F(InfiniteScrollTest, InitialLayoutPutsTheLastItemsLeftOfTheFirst) {
    EXPECT_FLOAT_EQ(ItemX(0), 0);
    EXPECT_FLOAT_EQ(ItemX(1), 100);
    EXPECT_FLOAT_EQ(ItemX(2), 200);
    EXPECT_FLOAT_EQ(ItemX(3), -200);
    EXPECT_FLOAT_EQ(ItemX(4), -100);
    EXPECT_EQ(ring->CentredItem(), 0);
}

TEST_F(InfiniteScrollTest, DraggingRightWrapsTheRowRound) {
    auto& ev = ui->eventSystem();
    ev.ProcessPointer(0, {540, 600}, PointerPhase::Began);
    // Ten moves of 20 pixels add up to 200, with a frame after each so that scrolling and wrapping
    // happen along the way and not in one jump.
    for (int i = 1; i <= 10; ++i) {
        ev.ProcessPointer(0, {540.0f + 20 * i, 600}, PointerPhase::Moved);
        runtime->Step(1.0f / 60);
    }
    ev.ProcessPointer(0, {740, 600}, PointerPhase::Ended);
    runtime->Step(1.0f / 60);
    // Dragged two items to the right: the item before the first (the last) came round twice.
    EXPECT_NEAR(content->anchoredPosition().x, 200.0f, 1.0f);
    EXPECT_EQ(ring->CentredItem(), 3);
    EXPECT_NEAR(ItemX(3) + content->anchoredPosition().x, 0.0f, 1.0f);
    for (int i = 0; i < 5; ++i) {
        const float inView = ItemX(i) + content->anchoredPosition().x;
        EXPECT_GE(inView, -250.0f);
        EXPECT_LT(inView, 250.0f);
    }
}

TEST_F(InfiniteScrollTest, ContentMovedByCodeIsWrappedOnTheNextFrame) {
    // No pointer event is involved, so the wrap has to come from the frame step. At spacing 100,
    // position -7 means a content x of 700, and item 3 moves from slot 300 to -700 to cancel it.
    content->SetAnchoredPosition({ring->ContentPositionFor(-7), 0});
    runtime->Step(1.0f / 60);
    EXPECT_EQ(ring->CentredItem(), 3);  // -7 mod 5
    EXPECT_NEAR(ItemX(3) + content->anchoredPosition().x, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace uitest
