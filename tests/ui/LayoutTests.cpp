/*
 * Checks where layout groups put their children and how large they make them. Row builds a parent
 * at the root's bottom-left corner, Kids fills it, and Min reads a child's position back from
 * world corners. The three tests start the layout in different ways: an immediate rebuild of one
 * row, a pass over the whole UI, and a normal frame step. Group settings and children have to be
 * in place before that call, since the expectations read its result.
 */
#include "UiFixture.h"
#include "engine/ui/LayoutGroup.h"

namespace uitest {
namespace {

class LayoutTest : public UiFixture {
protected:
    // The pivot is in the centre, so an offset of half the size puts the bottom-left corner on the
    // root's.
    RectTransform* Row(glm::vec2 size) { return Child(root(), "Row", {0, 0}, size, size * 0.5f); }
    std::vector<RectTransform*> Kids(RectTransform* parent, std::vector<glm::vec2> sizes) {
        std::vector<RectTransform*> out;
        for (glm::vec2 s : sizes) out.push_back(Child(parent, "Kid", {0.5f, 0.5f}, s));
        return out;
    }
    // Left and bottom edges of a child in its parent's local space, origin at the parent's bottom-left.
    static glm::vec2 Min(RectTransform* child) {
        glm::vec3 c[4];
        child->GetWorldCorners(c);
        glm::vec3 p[4];
        child->parentRect()->GetWorldCorners(p);
        // Corner 0 is the bottom-left one. The world difference equals local units only while the
        // canvas scale is 1 and nothing is rotated.
        return glm::vec2(c[0] - p[0]);
    }
};

struct RowCase {
    const char* name;
    TextAnchor alignment;
    bool controlWidth, expandWidth;
    // Indexed by child, in the order the children are created.
    std::vector<float> lefts, widths, bottoms;
};

TEST_F(LayoutTest, HorizontalPositions) {
    // Row 500×200, padding l20 r10 t5 b15, spacing 10, children 100×50, 60×80, 40×20: 250 wide together.
    const RowCase cases[] = {
        {"upper left", TextAnchor::UpperLeft, false, false, {20, 130, 200}, {100, 60, 40}, {145, 115, 175}},
        {"middle centre",
         TextAnchor::MiddleCenter,
         false,
         false,
         {145, 255, 325},
         {100, 60, 40},
         {80, 65, 95}},
        {"lower right", TextAnchor::LowerRight, false, false, {270, 380, 450}, {100, 60, 40}, {15, 15, 15}},
        // Expanding without control spreads the cells; each child sits inside its cell by alignment.
        {"expand cells",
         TextAnchor::UpperLeft,
         false,
         true,
         {20, 213.333f, 366.667f},
         {100, 60, 40},
         {145, 115, 175}},
        // Controlled and expanded: preferred sizes are zero, so all the room is shared equally.
        {"control+expand",
         TextAnchor::UpperLeft,
         true,
         true,
         {20, 180, 340},
         {150, 150, 150},
         {145, 115, 175}},
    };
    // Padding leaves 470 of the 500 width, and children plus gaps take 220, so 250 is spare.
    // Centring adds half of it: 20 + 125 = 145. Expanding gives each cell a third, 83.333, so the
    // second child starts at 20 + 183.333 + 10 = 213.333. With control as well, each child is (470
    // - 20) / 3 = 150 wide.
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* row = Row({500, 200});
        auto* group = row->gameObject().AddComponent<HorizontalLayoutGroup>();
        // The order is left, right, top, bottom. The top child edge is at 200 - 5, so a 50-high
        // child has its bottom at 145.
        group->padding = {20, 10, 5, 15};
        group->spacing = 10;
        group->childAlignment = c.alignment;
        group->childControlWidth = c.controlWidth;
        group->childForceExpandWidth = c.expandWidth;
        group->childForceExpandHeight = false;
        auto kids = Kids(row, {{100, 50}, {60, 80}, {40, 20}});
        LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
        for (size_t i = 0; i < kids.size(); ++i) {
            EXPECT_NEAR(Min(kids[i]).x, c.lefts[i], 0.01f) << "child " << i;
            EXPECT_NEAR(kids[i]->rect().width, c.widths[i], 0.01f) << "child " << i;
            EXPECT_NEAR(Min(kids[i]).y, c.bottoms[i], 0.01f) << "child " << i;
        }
        DestroyImmediate(&row->gameObject());
    }
}

TEST_F(LayoutTest, VerticalUsesLayoutElementsAndSkipsInactiveAndIgnored) {
    RectTransform* col = Row({300, 1000});
    auto* group = col->gameObject().AddComponent<VerticalLayoutGroup>();
    group->spacing = 20;
    group->childControlWidth = true;
    group->childControlHeight = true;
    // With expansion on, the 830 units left over would be shared out and the rows would no longer
    // have their preferred heights.
    group->childForceExpandHeight = false;
    auto kids = Kids(col, {{10, 10}, {10, 10}, {10, 10}, {10, 10}});
    kids[0]->gameObject().AddComponent<LayoutElement>()->preferredHeightValue = 100;
    kids[1]->gameObject().SetActive(false);
    kids[2]->gameObject().AddComponent<LayoutElement>()->ignoreLayout = true;
    kids[3]->gameObject().AddComponent<LayoutElement>()->preferredHeightValue = 50;
    ui->LayoutAll();  // the per-frame pass runs layout groups too
    EXPECT_NEAR(Min(kids[0]).y, 900, 0.01f);
    // Just one spacing of 20 separates the two remaining children, since the inactive and the
    // ignored one take neither room nor a gap: the bottom edge is at 830.
    EXPECT_NEAR(Min(kids[3]).y, 1000 - 100 - 20 - 50, 0.01f);
    EXPECT_NEAR(kids[3]->rect().width, 300, 0.01f);
    EXPECT_EQ(kids[2]->rect().size(), glm::vec2(10, 10));
    // 100 + 20 + 50, counting the same two children.
    EXPECT_FLOAT_EQ(group->preferredHeight(), 170);
}

TEST_F(LayoutTest, FitterSizesContentToTheRowAndRunsEachFrame) {
    // Starts with no width, so the width checked below has to come from the fitter.
    RectTransform* content = Row({0, 100});
    auto* group = content->gameObject().AddComponent<HorizontalLayoutGroup>();
    group->padding = {10, 10, 0, 0};
    group->spacing = 5;
    group->childForceExpandWidth = false;
    content->gameObject().AddComponent<ContentSizeFitter>()->horizontalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    Kids(content, {{100, 50}, {100, 50}, {100, 50}});
    runtime->Step(1.0f / 60);
    // Left padding, three children, two gaps of 5 and right padding make 330.
    EXPECT_FLOAT_EQ(content->rect().width, 10 + 300 + 10 + 10);
    // Added without asking for a rebuild: the next step must notice it and grow the row by 50 plus
    // one more gap of 5.
    Kids(content, {{50, 50}});
    runtime->Step(1.0f / 60);
    EXPECT_FLOAT_EQ(content->rect().width, 385);
}

}  // namespace
}  // namespace uitest
