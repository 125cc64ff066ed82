#include <functional>
#include "UiFixture.h"

namespace uitest {
namespace {

class RectTransformTest : public UiFixture {
protected:
    static glm::vec2 Corner(RectTransform* rt, int i) {
        glm::vec3 c[4];
        rt->GetWorldCorners(c);
        return glm::vec2(c[i]);
    }
};

struct ScreenCase {
    glm::vec2 screen;
    float match;
    float scale;
};

// Four anchorings, each checked in screen pixels on phones of different shapes and a landscape desktop.
TEST_F(RectTransformTest, AnchoringFollowsTheScreen) {
    const ScreenCase cases[] = {
        {{540, 960}, 0.0f, 0.5f},
        {{1080, 1920}, 0.0f, 1.0f},
        {{1170, 2532}, 0.0f, 1170.0f / 1080.0f},
        {{1920, 1080}, 0.0f, 1920.0f / 1080.0f},
        {{1920, 1080}, 1.0f, 1080.0f / 1920.0f},
        {{1920, 1080}, 0.5f, 1.0f},  // twice as wide, half as tall: the log blend lands on 1
    };
    RectTransform* topRight = Child(root(), "TopRight", {1, 1}, {100, 100}, {-60, -60});
    RectTransform* bottomLeft = Child(root(), "BottomLeft", {0, 0}, {200, 50}, {100, 25});
    RectTransform* centre = Child(root(), "Centre", {0.5f, 0.5f}, {300, 300});
    RectTransform* bar = Child(root(), "Bar", {0, 1}, {0, 0});
    bar->SetAnchors({0, 1}, {1, 1});
    bar->SetPivot({0.5f, 1.0f});
    bar->SetSizeDelta({-40, 120});  // 20 units of margin each side
    bar->SetAnchoredPosition({0, -10});

    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        canvas->matchWidthOrHeight = c.match;
        ui->SetScreenSize(c.screen);
        float s = c.scale;
        EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
        EXPECT_NEAR(root()->rect().width, c.screen.x / s, 0.01f);

        glm::vec2 tr = Corner(topRight, 2);
        EXPECT_NEAR(tr.x, c.screen.x - 10 * s, 0.01f);
        EXPECT_NEAR(tr.y, c.screen.y - 10 * s, 0.01f);
        glm::vec2 bl = Corner(bottomLeft, 0);
        EXPECT_NEAR(bl.x, 0.0f, 0.01f);
        EXPECT_NEAR(bl.y, 0.0f, 0.01f);
        EXPECT_NEAR(Corner(bottomLeft, 2).x, 200 * s, 0.01f);
        glm::vec2 mid = (Corner(centre, 0) + Corner(centre, 2)) * 0.5f;
        EXPECT_NEAR(mid.x, c.screen.x / 2, 0.01f);
        EXPECT_NEAR(mid.y, c.screen.y / 2, 0.01f);
        EXPECT_NEAR(Corner(centre, 2).x - Corner(centre, 0).x, 300 * s, 0.01f);
        EXPECT_NEAR(Corner(bar, 0).x, 20 * s, 0.01f);
        EXPECT_NEAR(Corner(bar, 2).x, c.screen.x - 20 * s, 0.01f);
        EXPECT_NEAR(Corner(bar, 2).y, c.screen.y - 10 * s, 0.01f);
        EXPECT_NEAR(Corner(bar, 0).y, c.screen.y - 130 * s, 0.01f);
    }
}

// Expand keeps the whole reference area on screen; a maximum aspect letterboxes a wide screen
// to a centred column.
TEST_F(RectTransformTest, ExpandNeverSqueezesAndWideScreensAreLetterboxed) {
    struct Case {
        glm::vec2 screen;
        float maxAspect;
        glm::vec2 canvasSize;  // in reference units
        float left;            // screen x of the canvas's left edge
    } cases[] = {
        {{540, 960}, 0.0f, {1080, 1920}, 0},
        {{540, 720}, 0.0f, {1440, 1920}, 0},        // short: taller than the reference, not squeezed
        {{810, 960}, 0.0f, {1620, 1920}, 0},        // wide: wider, same height
        {{360, 800}, 0.0f, {1080, 2400}, 0},        // tall phone: more height
        {{960, 540}, 0.75f, {1440, 1920}, 277.5f},  // landscape: a 405 px column in the middle
        {{540, 960}, 0.75f, {1080, 1920}, 0},       // portrait already: nothing to box
    };
    canvas->screenMatchMode = engine::ui::ScreenMatchMode::Expand;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " max " << c.maxAspect);
        canvas->maxAspect = c.maxAspect;
        ui->SetScreenSize(c.screen);
        EXPECT_NEAR(root()->rect().width, c.canvasSize.x, 0.5f);
        EXPECT_NEAR(root()->rect().height, c.canvasSize.y, 0.5f);
        EXPECT_NEAR(Corner(root(), 0).x, c.left, 0.5f);
        EXPECT_NEAR(Corner(root(), 2).x, c.screen.x - c.left, 0.5f);
    }
    canvas->maxAspect = 0.0f;
    canvas->screenMatchMode = engine::ui::ScreenMatchMode::MatchWidthOrHeight;
}

TEST_F(RectTransformTest, LocalScaleAndRotationShapeTheCornersAndHits) {
    RectTransform* box = Child(root(), "Box", {0.5f, 0.5f}, {100, 50});
    box->transform().SetLocalScale({2, 2, 1});
    EXPECT_EQ(Corner(box, 0), glm::vec2(440, 910));
    EXPECT_EQ(Corner(box, 2), glm::vec2(640, 1010));
    EXPECT_TRUE(box->ContainsScreenPoint({630, 1000}));
    box->transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_FALSE(box->ContainsScreenPoint({630, 1000}));  // now tall and thin
    EXPECT_TRUE(box->ContainsScreenPoint({545, 1050}));
}

TEST_F(RectTransformTest, OutsideMovesOfTheTransformAreKept) {
    RectTransform* a = Child(root(), "A", {1, 1}, {100, 100}, {-100, -100});
    a->transform().SetPosition({300, 400, 0});  // what a tween to a world point does
    ui->LayoutAll();
    EXPECT_EQ(glm::vec2(a->transform().position()), glm::vec2(300, 400));
    EXPECT_EQ(a->anchoredPosition(), glm::vec2(300 - 1080, 400 - 1920));
    // And the element keeps its anchored offset when the screen changes afterwards.
    ui->SetScreenSize({540, 960});
    EXPECT_NEAR(Corner(a, 2).x, 540 + (300 - 1080 + 50) * 0.5f, 0.01f);
}

TEST_F(RectTransformTest, OffsetsAndSizeWithAnchors) {
    RectTransform* panel = Child(root(), "Panel", {0.5f, 0.5f}, {400, 300});
    RectTransform* fill = Child(panel, "Fill", {0, 0}, {0, 0});
    fill->SetAnchors({0, 0}, {1, 1});
    fill->SetOffsetMin({10, 20});
    fill->SetOffsetMax({-30, -40});
    EXPECT_EQ(fill->rect().size(), glm::vec2(360, 240));
    EXPECT_EQ(fill->offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(fill->offsetMax(), glm::vec2(-30, -40));
    fill->SetSizeWithCurrentAnchors(Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(fill->rect().width, 100);
    // The child follows when its parent grows, without a layout pass in between.
    panel->SetSizeDelta({800, 300});
    EXPECT_FLOAT_EQ(fill->rect().width, 500);
    EXPECT_NEAR(Corner(fill, 0).x, 540 - 400 + 10 + (360 - 100) * 0.5f, 0.01f);
}

TEST_F(RectTransformTest, InsetFromEdges) {
    RectTransform* panel = Child(root(), "Panel", {0, 0}, {400, 300}, {200, 150});
    RectTransform* c = Child(panel, "C", {0.5f, 0.5f}, {10, 10});
    c->SetInsetAndSizeFromParentEdge(Edge::Top, 20, 50);
    c->SetInsetAndSizeFromParentEdge(Edge::Right, 30, 60);
    EXPECT_EQ(Corner(c, 2), glm::vec2(370, 280));
    EXPECT_EQ(Corner(c, 0), glm::vec2(310, 230));
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// A root canvas is placed again each frame only when something it is placed from changed: every
// kind of change below must still bring it back over the screen by the next frame.
TEST_F(RectTransformTest, ARootCanvasIsPlacedAgainAfterAnyChangeToIt) {
    GameObject* holder = GameObject::Create("Holder");
    canvasObject->transform().SetParent(&holder->transform());
    struct Case {
        const char* name;
        std::function<void()> change;
        float scale = 1.0f;
    };
    const Case cases[] = {
        {"moved",
         [&] {
             canvasObject->transform().SetLocalPosition({5, 6, 0});
         }},
        {"scaled",
         [&] {
             canvasObject->transform().SetLocalScale({3, 3, 1});
         }},
        {"resized",
         [&] {
             root()->SetSizeDelta({10, 10});
         }},
        {"re-anchored",
         [&] {
             root()->SetAnchors({1, 1}, {1, 1});
         }},
        {"offset",
         [&] {
             root()->SetAnchoredPosition({40, 0});
         }},
        {"its holder moved",
         [&] {
             holder->transform().SetPosition({200, 0, 0});
         }},
        {"its reference changed",
         [&] {
             canvas->referenceResolution = {540, 960};
         },
         2.0f},
        {"nothing", [] {}, 2.0f},
    };
    runtime->Step(1.0f / 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        runtime->Step(1.0f / 60);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        Rect bounds = root()->worldBounds();
        EXPECT_NEAR(bounds.x, 0.0f, 1e-3f);
        EXPECT_NEAR(bounds.y, 0.0f, 1e-3f);
        EXPECT_NEAR(bounds.width, 1080.0f, 1e-3f);
        EXPECT_NEAR(bounds.height, 1920.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace uitest
