// The layout pass and the graphics' meshes redo only what changed: these catch a change that is
// missed (stale layout) and work that is redone on a still frame.
#include "UiFixture.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

class LayoutDirtyTest : public UiFixture {
protected:
    // Canvas > Panel (stretched) > Column (vertical group) > three rows > a label in each.
    void Build() {
        panel = Child(root(), "Panel", {0.5f, 0.5f}, {800, 1200});
        panel->SetAnchors({0, 0}, {1, 1});
        panel->SetSizeDelta({-100, -100});
        column = Child(panel, "Column", {0.5f, 0.5f}, {600, 900});
        group = column->gameObject().AddComponent<VerticalLayoutGroup>();
        group->childControlHeight = false;
        group->childForceExpandHeight = false;
        group->spacing = 10;
        for (int i = 0; i < 3; ++i) {
            RectTransform* row = Child(column, "Row", {0.5f, 0.5f}, {600, 100});
            rows.push_back(row);
            RectTransform* label = Child(row, "Label", {0.5f, 0.5f}, {500, 80});
            label->SetAnchors({0, 0}, {1, 1});
            label->SetSizeDelta({-20, -20});
            labels.push_back(label);
            ImageOn(label);
        }
        Frame();
        Frame();
    }
    void Frame() {
        runtime->Step(1.0f / 60.0f);
        engine::UiDrawList list;
        ui->BuildDrawList(list, {1080, 1920});
    }
    bool AnyMarked() {
        for (RectTransform* rt : {root(), panel, column})
            if (rt->needsLayout()) return true;
        for (RectTransform* rt : rows)
            if (rt->needsLayout()) return true;
        return false;
    }
    uint64_t Builds() {
        uint64_t n = 0;
        for (RectTransform* l : labels) n += l->gameObject().GetComponent<Image>()->meshBuilds();
        return n;
    }
    float Top(RectTransform* rt) { return rt->worldBounds().max().y; }

    RectTransform *panel = nullptr, *column = nullptr;
    VerticalLayoutGroup* group = nullptr;
    std::vector<RectTransform*> rows, labels;
};

TEST_F(LayoutDirtyTest, StillFramesLayOutAndBuildNothing) {
    Build();
    EXPECT_FALSE(AnyMarked());
    uint64_t builds = Builds();
    glm::vec3 before = rows[2]->transform().position();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(AnyMarked());
    EXPECT_EQ(Builds(), builds);
    EXPECT_EQ(rows[2]->transform().position(), before);
}

TEST_F(LayoutDirtyTest, ADeepChangeIsLaidOut) {
    Build();
    float thirdTop = Top(rows[2]);
    uint64_t builds = Builds();
    // The first row grows: the group moves the rows below it down by the same amount, and the
    // label inside it (stretched) grows with it.
    rows[0]->SetSizeDelta({600, 160});
    EXPECT_TRUE(root()->needsLayout());
    Frame();
    EXPECT_NEAR(Top(rows[2]), thirdTop - 60.0f * canvas->scaleFactor(), 0.01f);
    EXPECT_NEAR(labels[0]->rect().height, 140.0f, 1e-4f);
    EXPECT_EQ(Builds(), builds + 1);  // only the label whose rectangle changed
    EXPECT_FALSE(AnyMarked());
    // A row that is switched off leaves its place to the next one.
    float secondTop = Top(rows[1]);
    rows[1]->gameObject().SetActive(false);
    Frame();
    EXPECT_NEAR(Top(rows[2]), secondTop, 0.01f);
}

TEST_F(LayoutDirtyTest, ATextChangeReachesItsGroup) {
    Build();
    group->childControlHeight = true;
    RectTransform* last = rows[2];
    GameObject* t = CreateUiObject("Caption", &column->transform());
    auto* text = t->AddComponent<Text>();
    text->fontSize = 40;
    text->text = "one";
    Frame();
    float oneLine = RectOf(*t)->rect().height;
    float lastTop = Top(last);
    uint64_t textBuilds = text->meshBuilds();
    text->text = "one\ntwo";  // a plain field: no setter tells anyone
    Frame();
    EXPECT_GT(RectOf(*t)->rect().height, oneLine);
    EXPECT_NEAR(Top(last), lastTop, 0.01f);  // above the caption: not moved
    EXPECT_GT(text->meshBuilds(), textBuilds);
    textBuilds = text->meshBuilds();
    Frame();
    EXPECT_EQ(text->meshBuilds(), textBuilds);
}

TEST_F(LayoutDirtyTest, AScreenResizeLaysOutEverything) {
    Build();
    float labelWidth = labels[1]->worldBounds().width;
    uint64_t builds = Builds();
    ui->SetScreenSize({540, 960});
    Frame();
    EXPECT_NEAR(labels[1]->worldBounds().width, labelWidth * 0.5f, 0.01f);
    EXPECT_EQ(panel->worldBounds().width, 540.0f - 100.0f * canvas->scaleFactor());
    EXPECT_EQ(Builds(), builds);      // same rectangles in canvas units, so the same meshes
    ui->SetScreenSize({1080, 1440});  // another shape: the stretched panel changes size
    Frame();
    EXPECT_NEAR(panel->rect().height, 1440.0f / canvas->scaleFactor() - 100.0f, 0.01f);
    EXPECT_FALSE(AnyMarked());
}

TEST_F(LayoutDirtyTest, CachedRectanglesFollowEveryAncestor) {
    Build();
    RectTransform* label = labels[0];
    float width = label->rect().width;
    // Resizing the panel reaches the label three levels down through stretched anchors only
    // where they stretch: the column has fixed size, so the label keeps its width.
    panel->SetSizeDelta({-300, -100});
    EXPECT_EQ(label->rect().width, width);
    column->SetSizeDelta({400, 900});
    rows[0]->SetAnchors({0, 0.5f}, {1, 0.5f});
    rows[0]->SetSizeDelta({0, 100});
    EXPECT_EQ(label->rect().width, 400.0f - 20.0f);
    // Moving the row under another parent: its rectangle follows the new parent's size.
    RectTransform* other = Child(root(), "Other", {0.5f, 0.5f}, {200, 200});
    rows[0]->transform().SetParent(&other->transform(), false);
    EXPECT_EQ(label->rect().width, 200.0f - 20.0f);
}

}  // namespace
}  // namespace uitest
