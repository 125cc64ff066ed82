/*
 * Exercises scrolling, clipping and sliders by sending pointer events and fixed time steps to real
 * widgets, then reading back positions, values and draw data. ScrollTest builds one masked view,
 * its content row and a linked bar in SetUp, and MaskTest inherits that scene to add children and
 * nested masks. SliderTest builds its own control on the plain fixture. The expected numbers are
 * screen coordinates worked out from the sizes and positions in the set-up, so changing one means
 * recomputing the other. Pointer events take effect inside ProcessPointer, while inertia and
 * spring-back need Frames to let time pass.
 */
#include "UiFixture.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"

namespace uitest {
namespace {

/// A 500×200 view at screen (100..600, 500..700) over a 1500-wide content row, with a scroll bar.
class ScrollTest : public UiFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, because root() dereferences the canvas object it
        // creates.
        UiFixture::SetUp();
        view = Child(root(), "View", {0, 0}, {500, 200}, {350, 600});
        // The content row gets no graphic of its own, so presses on an empty part of the row land
        // on this image.
        ImageOn(view);
        view->gameObject().AddComponent<RectMask2D>();
        content = Child(view, "Content", {0, 0}, {1500, 200});
        content->SetAnchors({0, 0}, {0, 1});
        // With anchors and pivot on the left edge, anchoredPosition.x is the distance from the
        // view's left edge to the content's, so scrolling runs from 0 down to 500 - 1500 = -1000.
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({1500, 0});
        content->SetAnchoredPosition({0, 0});
        RectTransform* bar = Child(root(), "Bar", {0, 0}, {500, 20}, {350, 480});
        ImageOn(bar);
        RectTransform* handle = Child(bar, "Handle", {0, 0}, {0, 0});
        // With a zero size delta the handle's extent comes from its anchors alone, which lets a
        // test compute its corners from the bar's size and value.
        handle->SetSizeDelta({0, 0});
        ImageOn(handle);
        scrollbar = bar->gameObject().AddComponent<Scrollbar>();
        scrollbar->handleRect = handle;
        scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->vertical = false;
        scroll->horizontalScrollbar = scrollbar;
    }
    // Advances n steps of 1/60 s, so 30 frames are half a second and 300 are five seconds.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Step(1.0f / 60);
    }
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    Scrollbar* scrollbar = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, NormalizedPositionAndContentPositionAgree) {
    const struct {
        float n, contentX;
    } cases[] = {{0.0f, 0.0f}, {0.5f, -500.0f}, {1.0f, -1000.0f}, {0.25f, -250.0f}};
    // Each case is checked in both directions: the fraction must produce the position, and the
    // position must read back as the fraction. The scrollable range is 1000, so 0.25 gives -250.
    for (auto c : cases) {
        SCOPED_TRACE(c.n);
        scroll->SetHorizontalNormalizedPosition(c.n);
        EXPECT_NEAR(content->anchoredPosition().x, c.contentX, 0.01f);
        content->SetAnchoredPosition({c.contentX, 0});
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.n, 1e-4f);
    }
    // Content narrower than the view rests where it is and reads as the start.
    content->SetSizeDelta({300, 0});
    // The last case left the content at -250, so it is put back to 0 first. The range is now 300 -
    // 500 = -200, which must not leak into the result as a negative or odd fraction.
    content->SetAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollTest, ScrollbarFollowsAndDrives) {
    scroll->SetHorizontalNormalizedPosition(0.5f);
    Frames(1);
    // The handle covers the visible share of the content, 500 / 1500.
    EXPECT_NEAR(scrollbar->size(), 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(scrollbar->value(), 0.5f, 1e-4f);
    glm::vec3 c[4];
    scrollbar->handleRect->GetWorldCorners(c);
    // The handle takes a third of the 500-unit bar, leaving two thirds, about 333, to travel. At
    // value 0.5 its left edge is at 100 + 166.7 = 266.7.
    EXPECT_NEAR(c[0].x, 100 + 500 * (2.0f / 3.0f) * 0.5f, 0.01f);
    scrollbar->SetValue(1.0f);
    // No frame is stepped here: a change of the bar's value has to reach the content immediately.
    EXPECT_NEAR(content->anchoredPosition().x, -1000.0f, 0.01f);
    // Dragging the bar's track moves the content as well.
    ui->eventSystem().ProcessPointer(0, {110, 480}, PointerPhase::Began);
    ui->eventSystem().ProcessPointer(0, {110, 480}, PointerPhase::Ended);
    // The press is 10 units into the track, less than half of the 167-unit handle, so the expected
    // result is the very start and not 10 / 500 = 0.02.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-4f);
}

TEST_F(ScrollTest, DragMovesContentThenInertiaAndSpringBack) {
    auto& ev = ui->eventSystem();
    scroll->movementType = ScrollRect::MovementType::Elastic;
    ev.ProcessPointer(0, {500, 600}, PointerPhase::Began);
    for (int i = 1; i <= 10; ++i) {
        ev.ProcessPointer(0, {500.0f - 30 * i, 600}, PointerPhase::Moved);
        // Time has to pass between moves for a velocity to exist. Moving 30 units per 1/60 s is
        // about -1800 units a second, far beyond the -100 asked for below.
        Frames(1);
    }
    EXPECT_NEAR(content->anchoredPosition().x, -300.0f, 0.01f);
    EXPECT_LT(scroll->velocity.x, -100.0f);
    ev.ProcessPointer(0, {200, 600}, PointerPhase::Ended);
    Frames(30);
    float coasted = content->anchoredPosition().x;
    EXPECT_LT(coasted, -320.0f);  // kept moving after release
    Frames(300);
    // The comparison is exact, so a velocity that merely decays towards zero without being set to
    // it would fail.
    EXPECT_EQ(scroll->velocity, glm::vec2(0.0f));

    // Pulled past the start: rubber band while held, back to the edge after release.
    scroll->SetHorizontalNormalizedPosition(0.0f);
    ev.ProcessPointer(0, {200, 600}, PointerPhase::Began);
    ev.ProcessPointer(0, {400, 600}, PointerPhase::Moved);
    float pulled = content->anchoredPosition().x;
    EXPECT_GT(pulled, 0.0f);
    // The pointer moved 200 units, so a value strictly between 0 and 200 shows that the content
    // follows with resistance.
    EXPECT_LT(pulled, 200.0f);
    ev.ProcessPointer(0, {400, 600}, PointerPhase::Ended);
    Frames(120);
    EXPECT_NEAR(content->anchoredPosition().x, 0.0f, 0.5f);
}

TEST_F(ScrollTest, ClampedNeverPassesTheEdges) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    auto& ev = ui->eventSystem();
    ev.ProcessPointer(0, {200, 600}, PointerPhase::Began);
    // This pulls 380 units past the start. No frame runs in this test, so the limit has to be
    // applied while the event is handled.
    ev.ProcessPointer(0, {580, 600}, PointerPhase::Moved);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0.0f);
    // The drag stays with the view although the pointer is now far outside it. The travel of -2200
    // is cut to the end of the range, -1000.
    ev.ProcessPointer(0, {-2000, 600}, PointerPhase::Moved);
    EXPECT_NEAR(content->anchoredPosition().x, -1000.0f, 0.01f);
    ev.ProcessPointer(0, {-2000, 600}, PointerPhase::Ended);
}

// Reuses the scroll scene because its view already carries a RectMask2D and is scrolled to the
// start.
class MaskTest : public ScrollTest {};

TEST_F(MaskTest, ChildrenAreClippedCulledAndNotHitOutside) {
    // On screen the three children span x 150..250, 500..700 and 1250..1350, against a view that
    // ends at 600.
    RectTransform* inside = Child(content, "Inside", {0, 0.5f}, {100, 100}, {100, 0});
    RectTransform* straddling = Child(content, "Straddling", {0, 0.5f}, {200, 100}, {500, 0});
    RectTransform* outside = Child(content, "Outside", {0, 0.5f}, {100, 100}, {1200, 0});
    for (RectTransform* r : {inside, straddling, outside}) ImageOn(r)->color = {1, 0, 0, 1};
    UiDrawList list;
    ui->BuildDrawList(list, {1080, 1920});
    // The view's own graphic is unclipped; the two visible children carry the view as their clip.
    ASSERT_EQ(list.commands.size(), 3u);  // the view; its children; the scroll bar with its handle
    EXPECT_EQ(list.commands[0].clip.z, -1);
    // The clip is given as x, y, width and height, and the -1 width above marks a command without
    // one.
    EXPECT_EQ(list.commands[1].clip, glm::ivec4(100, 500, 500, 200));
    // Two quads of six indices each.
    EXPECT_EQ(list.commands[1].indexCount, 12u);  // the far child was culled
    // Straddling child: drawn past the mask (the clip trims it) but only hit inside it.
    EXPECT_EQ(ui->eventSystem().RaycastAll({590, 600}).front().gameObject.Get(), &straddling->gameObject());
    // x = 650 is inside the straddling child's own rectangle but past the view's edge at 600, so
    // neither of them may be hit.
    EXPECT_EQ(ui->eventSystem().RaycastAll({650, 600}).size(), 0u);
}

TEST_F(MaskTest, NestedMasksIntersectAndHiddenMaskGraphicStillClips) {
    RectTransform* inner = Child(content, "InnerMask", {0, 0.5f}, {200, 400}, {450, 0});
    ImageOn(inner);
    inner->gameObject().AddComponent<Mask>()->showMaskGraphic = false;
    RectTransform* leaf = Child(inner, "Leaf", {0.5f, 0.5f}, {50, 50});
    ImageOn(leaf);
    auto items = ui->CollectDrawItems();
    const UiSystem::DrawItem* leafItem = nullptr;
    const UiSystem::DrawItem* maskItem = nullptr;
    // The pointers refer to elements of items, so the container must stay unchanged while they are
    // in use.
    for (auto& it : items) {
        if (&it.graphic->gameObject() == &leaf->gameObject()) leafItem = &it;
        if (&it.graphic->gameObject() == &inner->gameObject()) maskItem = &it;
    }
    ASSERT_TRUE(leafItem && maskItem);
    // A mask with a hidden graphic stays in the list, flagged as not visible.
    EXPECT_FALSE(maskItem->visible);
    EXPECT_TRUE(leafItem->hasClip);
    // Inner mask spans x 450..650 and y 400..800 on screen; the view 100..600 and 500..700.
    EXPECT_EQ(leafItem->clip.min(), glm::vec2(450, 500));
    // The clip is the overlap of both masks, not the leaf's own bounds: the leaf spans only x
    // 525..575.
    EXPECT_EQ(leafItem->clip.max(), glm::vec2(600, 700));
}

class SliderTest : public UiFixture {};

TEST_F(SliderTest, PointerSetsValueAndVisualsFollow) {
    RectTransform* rt = Child(root(), "Slider", {0, 0}, {400, 40}, {300, 300});  // x 100..500
    ImageOn(rt);
    RectTransform* fill = Child(rt, "Fill", {0, 0}, {0, 0});
    RectTransform* handleArea = Child(rt, "HandleArea", {0, 0}, {0, 0});
    handleArea->SetAnchors({0, 0}, {1, 1});
    RectTransform* handle = Child(handleArea, "Handle", {0, 0}, {20, 0});
    Slider* s = rt->gameObject().AddComponent<Slider>();
    s->fillRect = fill;
    s->handleRect = handle;
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    std::vector<float> seen;
    s->onValueChanged += [&](float v) { seen.push_back(v); };
    auto& ev = ui->eventSystem();
    ev.ProcessPointer(0, {200, 300}, PointerPhase::Began);  // a quarter along
    EXPECT_FLOAT_EQ(s->value(), 3.0f);                      // 2.5 rounds to a whole number
    // (210 - 100) / 400 * 10 = 2.75, which rounds to the value already held.
    ev.ProcessPointer(0, {210, 300}, PointerPhase::Moved);  // still 3: no second event
    ev.ProcessPointer(0, {900, 300}, PointerPhase::Moved);  // beyond the end clamps
    ev.ProcessPointer(0, {900, 300}, PointerPhase::Ended);
    EXPECT_EQ(seen, (std::vector<float>{3.0f, 10.0f}));
    EXPECT_EQ(fill->anchorMax(), glm::vec2(1, 1));
    s->SetValueWithoutNotify(5);
    // The fill's right anchor is the value as a fraction of the range, 5 / 10. Setting it silently
    // must still move the visuals.
    EXPECT_EQ(fill->anchorMax(), glm::vec2(0.5f, 1));
    EXPECT_EQ(handle->anchorMin().x, 0.5f);
    s->interactable = false;
    // An enabled slider would go to 0 here, since 10 / 400 * 10 = 0.25 rounds down, so an
    // unchanged 5 shows that the press was ignored.
    ev.ProcessPointer(0, {110, 300}, PointerPhase::Began);
    ev.ProcessPointer(0, {110, 300}, PointerPhase::Ended);
    EXPECT_FLOAT_EQ(s->value(), 5.0f);
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace uitest
