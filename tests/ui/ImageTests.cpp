/*
 * Checks the mesh that Image::Populate writes for filled, sliced and aspect-preserving images,
 * then the order in which canvases reach the draw list. Draw fills a new mesh from the image's
 * current fields and Measure reduces it to area, bounds, centroid and winding, so those
 * expectations describe the shape and not one particular triangulation. Where exact vertices or
 * uvs matter, a test calls Populate itself and reads the mesh parts. The last test skips both
 * helpers and builds a draw list in screen pixels.
 */
#include <cmath>

#include "UiFixture.h"
#include "engine/ui/ShapeSprites.h"

namespace uitest {
namespace {

struct Shape {
    float area = 0.0f;
    // The bounds start inverted so that the first point replaces both. A mesh without triangles
    // leaves them at 1e9 and -1e9, so check the triangle count before comparing them.
    glm::vec2 lo{1e9f}, hi{-1e9f};
    glm::vec2 centroid{0.0f};
    size_t triangles = 0;
    bool allCounterClockwise = true;
};

Shape Measure(const UiMesh& mesh) {
    Shape s;
    glm::vec2 weighted(0.0f);
    for (auto& part : mesh.parts()) {
        for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            glm::vec2 a = part.vertices[part.indices[i]].position,
                      b = part.vertices[part.indices[i + 1]].position,
                      c = part.vertices[part.indices[i + 2]].position;
            float cross = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            // The small tolerance keeps zero-area slivers and rounding from counting as clockwise
            // triangles.
            if (cross < -1e-4f) s.allCounterClockwise = false;
            // Absolute areas are added, so overlapping triangles count twice. A total equal to the
            // expected area therefore also speaks against overlap, which the sliced test relies
            // on.
            s.area += std::abs(cross) * 0.5f;
            // Each triangle's centre is weighted by its area; dividing by the total later makes
            // the centroid independent of how the shape was cut up.
            weighted += (a + b + c) / 3.0f * std::abs(cross) * 0.5f;
            for (glm::vec2 p : {a, b, c}) {
                s.lo = glm::min(s.lo, p);
                s.hi = glm::max(s.hi, p);
            }
            ++s.triangles;
        }
    }
    if (s.area > 0) s.centroid = weighted / s.area;
    return s;
}

class ImageTest : public UiFixture {
protected:
    Image* Make(glm::vec2 size) {
        RectTransform* rt = Child(root(), "Img", {0.5f, 0.5f}, size);
        return ImageOn(rt);
    }
    Shape Draw(Image* img) {
        UiMesh mesh;
        img->Populate(mesh);
        return Measure(mesh);
    }
};

struct FillCase {
    FillMethod method;
    FillOrigin origin;
    float amount;
    // Kept apart from the amount because the two differ when the amount is clamped: 7 must draw
    // the whole rect, a fraction of 1.
    float areaFraction;
    glm::vec2 lo, hi;  // bounds of what is drawn, in a 200×100 rect centred on 0
};

TEST_F(ImageTest, FillGeometry) {
    const FillCase cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, 0.0f, 0.0f, {}, {}},
        {FillMethod::Horizontal, FillOrigin::Left, 0.5f, 0.5f, {-100, -50}, {0, 50}},
        {FillMethod::Horizontal, FillOrigin::Right, 0.5f, 0.5f, {0, -50}, {100, 50}},
        {FillMethod::Horizontal, FillOrigin::Left, 1.0f, 1.0f, {-100, -50}, {100, 50}},
        {FillMethod::Horizontal, FillOrigin::Left, 7.0f, 1.0f, {-100, -50}, {100, 50}},  // clamped
        {FillMethod::Vertical, FillOrigin::Top, 0.25f, 0.25f, {-100, 25}, {100, 50}},
        {FillMethod::Radial360, FillOrigin::Bottom, 0.0f, 0.0f, {}, {}},
        {FillMethod::Radial360,
         FillOrigin::Bottom,
         0.5f,
         0.5f,
         {-100, -50},
         {0, 50}},  // clockwise from the bottom: the left half
        {FillMethod::Radial360, FillOrigin::Top, 0.25f, 0.25f, {0, 0}, {100, 50}},  // the top-right quarter
        {FillMethod::Radial360, FillOrigin::Right, 1.0f, 1.0f, {-100, -50}, {100, 50}},
    };
    Image* img = Make({200, 100});
    img->type = ImageType::Filled;
    // One image serves all the cases, so a mesh that kept anything from the previous fill settings
    // would fail here. For the top quarter, the strip from y 25 to 50 is 200 × 25 = 5000, which
    // equals 0.25 × 200 × 100.
    for (const FillCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "method " << int(c.method) << " origin " << int(c.origin) << " amount " << c.amount);
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        Shape s = Draw(img);
        EXPECT_NEAR(s.area, c.areaFraction * 200 * 100, 0.5f);
        EXPECT_TRUE(s.allCounterClockwise);
        // An empty fill must emit no triangles at all, not flat ones. Its bounds are still the
        // inverted start values, so the comparisons below have to be skipped.
        if (c.areaFraction == 0.0f) {
            EXPECT_EQ(s.triangles, 0u);
            continue;
        }
        EXPECT_NEAR(s.lo.x, c.lo.x, 0.01f);
        EXPECT_NEAR(s.lo.y, c.lo.y, 0.01f);
        EXPECT_NEAR(s.hi.x, c.hi.x, 0.01f);
        EXPECT_NEAR(s.hi.y, c.hi.y, 0.01f);
    }
}

TEST_F(ImageTest, RadialDirectionAndUvsFollowTheRect) {
    Image* img = Make({100, 100});
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = FillOrigin::Top;
    img->fillAmount = 0.25f;
    img->fillClockwise = false;  // counter-clockwise from the top covers the top-left quarter
    Shape s = Draw(img);
    // Area cannot tell the two directions apart. The top-left quarter has its centroid at (-25,
    // 25), the clockwise one at (25, 25).
    EXPECT_LT(s.centroid.x, 0.0f);
    EXPECT_GT(s.centroid.y, 0.0f);
    UiMesh mesh;
    img->fillAmount = 1.0f;
    img->Populate(mesh);
    // The rect runs from -50 to 50, so position -50 maps to uv 0, the middle to 0.5 and 50 to 1.
    for (auto& v : mesh.parts()[0].vertices) {
        EXPECT_NEAR(v.uv.x, (v.position.x + 50) / 100, 1e-4f);
        EXPECT_NEAR(v.uv.y, (v.position.y + 50) / 100, 1e-4f);
    }
}

TEST_F(ImageTest, SlicedKeepsCornersAndShrinksThemInSmallRects) {
    Image* img = Make({300, 120});
    img->sprite = ShapeSprites::RoundedRect(20);  // 42 px, border 20
    img->type = ImageType::Sliced;
    UiMesh mesh;
    img->Populate(mesh);
    ASSERT_EQ(mesh.parts().size(), 1u);
    auto& v = mesh.parts()[0].vertices;
    // Nine pieces with four vertices each: neighbouring pieces do not share vertices.
    EXPECT_EQ(v.size(), 9u * 4u);
    EXPECT_EQ(v[0].position, glm::vec2(-150, -60));  // bottom-left corner piece
    EXPECT_EQ(v[2].position, glm::vec2(-130, -40));
    EXPECT_NEAR(v[2].uv.x, 20.0f / 42.0f, 1e-5f);
    EXPECT_NEAR(Measure(mesh).area, 300 * 120, 0.5f);

    img->rectTransform()->SetSizeDelta({20, 20});  // smaller than both borders together
    mesh.Clear();
    img->Populate(mesh);
    Shape s = Measure(mesh);
    // Two borders need 40 units but the rect has 20. Four unshrunk 20 × 20 corners alone would add
    // up to 1600 instead of 400.
    EXPECT_NEAR(s.area, 400, 0.01f);
    EXPECT_EQ(s.lo, glm::vec2(-10, -10));
}

TEST_F(ImageTest, PreserveAspectAndNativeSize) {
    auto sprite = ShapeSprites::Circle(64);
    Image* img = Make({400, 100});
    img->sprite = sprite;
    img->preserveAspect = true;
    // The square sprite is limited by the height of 100, so it is drawn 100 × 100 in the middle of
    // the 400-wide rect.
    Shape s = Draw(img);
    EXPECT_EQ(s.lo, glm::vec2(-50, -50));
    EXPECT_EQ(s.hi, glm::vec2(50, 50));
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), glm::vec2(64, 64));
}

TEST_F(ImageTest, CanvasesDrawInSortOrderAndChildrenInSiblingOrder) {
    GameObject* topGo = CreateUiObject("Top");
    topGo->AddComponent<Canvas>()->sortingOrder = 3;
    ui->LayoutAll();
    // Created before the other images but expected last, at vertices 8 to 11, so creation order
    // alone cannot pass the test.
    Image* onTop = ImageOn(Child(RectOf(*topGo), "OnTop", {0.5f, 0.5f}, {10, 10}));
    onTop->color = {1, 0, 0, 1};
    Image* first = ImageOn(Child(root(), "First", {0.5f, 0.5f}, {10, 10}));
    first->color = {0, 1, 0, 1};
    Image* second = ImageOn(Child(root(), "Second", {0.5f, 0.5f}, {10, 10}));
    second->color = {0, 0, 1, 1};
    Image* hidden = ImageOn(Child(root(), "Faded", {0.5f, 0.5f}, {10, 10}));
    hidden->color = {1, 1, 1, 0};
    UiDrawList list;
    ui->BuildDrawList(list, {1080, 1920});
    ASSERT_EQ(list.vertices.size(), 12u);  // the transparent one is skipped
    EXPECT_EQ(list.vertices[0].color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(list.vertices[4].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(list.vertices[8].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(list.vertices[0].position, glm::vec2(535, 955));  // screen pixels
    EXPECT_EQ(list.commands.size(), 1u);                        // plain colours, no clip: one batch
}

}  // namespace
}  // namespace uitest
