/*
 * Checks text measuring, wrapping, alignment, best fit, UTF-8 decoding and the glyph atlas against
 * whichever default font the system provides. Because that font varies, the tests compare widths
 * and line counts with each other or with the rectangle and do not expect exact glyph sizes. Label
 * creates the Text components, whose layout is then read directly, through the mesh from Populate,
 * or through the draw list. Atlas pixels follow a further step: a glyph is requested first and
 * reaches the texture when the font is flushed.
 */
#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

class TextTest : public UiFixture {
protected:
    // Skipping here also skips the test body, so the tests of this fixture can use font without a
    // null check.
    void SetUp() override {
        UiFixture::SetUp();
        font = Font::Default(FontStyle::Normal);
        if (!font) GTEST_SKIP() << "no system font installed";
    }
    // Adds a new centred text object on each call, so several labels can exist side by side in one
    // test.
    Text* Label(const char* s, glm::vec2 size, int fontSize = 40) {
        Text* t = Child(root(), "Text", {0.5f, 0.5f}, size)->gameObject().AddComponent<Text>();
        t->text = s;
        t->fontSize = fontSize;
        return t;
    }
    Font* font = nullptr;
};

TEST_F(TextTest, WidthsOfMoneyStrings) {
    auto width = [&](const char* s, int size) { return Label(s, {1000, 100}, size)->preferredWidth(); };
    EXPECT_LT(width("999K", 60), width("1.99M", 60));
    EXPECT_LT(width("1", 60), width("11", 60));
    EXPECT_NEAR(width("1.99M", 120), 2 * width("1.99M", 60), 1.0f);  // widths scale with the size
    Text* bold = Label("1.99M", {1000, 100}, 60);
    bold->fontStyle = FontStyle::Bold;
    EXPECT_GT(bold->preferredWidth(), width("1.99M", 60));
    EXPECT_EQ(width("", 60), 0.0f);
}

TEST_F(TextTest, WrapsAtTheRectWidth) {
    Text* t = Label("Tap to start printing money", {300, 500});
    const TextLayout& l = t->layout();
    ASSERT_GE(l.lines.size(), 2u);
    for (const TextLine& line : l.lines) EXPECT_LE(line.width, 300.0f);
    // The preferred width ignores wrapping: it is that of the whole text on one line, although
    // each laid-out line fits in 300.
    EXPECT_GT(t->preferredWidth(), 300.0f);
    EXPECT_NEAR(t->preferredHeight(), l.lines.size() * l.lineHeight, 0.01f);
    // A word longer than the line breaks inside; newlines always break.
    TextLayout word = font->Layout(DecodeUtf8("Supercalifragilistic"), 40, 120);
    EXPECT_GE(word.lines.size(), 2u);
    for (const TextLine& line : word.lines) EXPECT_LE(line.width, 120.0f);
    // Four lines: "a", "b", an empty one for the doubled newline, and "c".
    EXPECT_EQ(font->Layout(DecodeUtf8("a\nb\n\nc"), 40, 0).lines.size(), 4u);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(t->layout().lines.size(), 1u);
}

TEST_F(TextTest, ANewTextOrWidthIsLaidOutAfreshInTheKeptBuffers) {
    Text* t = Label("Tap to start printing money", {300, 500});
    const float lineHeight = t->layout().lineHeight;
    // At least two lines, with a small allowance for rounding. The later checks need this longer
    // layout to have come first.
    EXPECT_GE(t->preferredHeight(), 2 * lineHeight - 0.01f);
    const float longWidth = t->preferredWidth();
    t->text = "12";  // shorter than before: nothing of the old layout may be left over
    EXPECT_NEAR(t->preferredHeight(), lineHeight, 0.01f);
    EXPECT_LT(t->preferredWidth(), longWidth);
    EXPECT_EQ(t->layout().glyphs.size(), 2u);
    EXPECT_EQ(t->layout().lines.size(), 1u);
    t->text = "Tap to start printing money";
    t->rectTransform()->SetSizeDelta({2000, 500});  // wide enough for one line now
    EXPECT_NEAR(t->preferredHeight(), lineHeight, 0.01f);

    TextLayout reused = font->Layout(DecodeUtf8("a long line that wraps more than once"), 40, 100);
    // reused still holds several lines from the call above. Laying out two letters into it has to
    // give the same counts and extents as a new layout.
    font->LayoutInto(DecodeUtf8("ab"), 40, 100, 1.0f, reused);
    const TextLayout fresh = font->Layout(DecodeUtf8("ab"), 40, 100);
    EXPECT_EQ(reused.glyphs.size(), fresh.glyphs.size());
    EXPECT_EQ(reused.lines.size(), fresh.lines.size());
    EXPECT_EQ(reused.width, fresh.width);
    EXPECT_EQ(reused.height, fresh.height);
    std::u32string chars = U"left over";
    // Decoding replaces the old contents and does not append, so none of the nine earlier
    // characters may remain.
    DecodeUtf8Into("\xC3\xA9x", chars);
    EXPECT_EQ(chars, U"\u00E9x");
}

TEST_F(TextTest, AlignmentPlacesGlyphsAndTruncationDropsLines) {
    Text* t = Label("Day 12", {600, 200}, 50);
    // Gives the box around all vertices of the text's mesh. The start values are inverted, so the
    // first vertex sets both corners.
    auto bounds = [&] {
        UiMesh mesh;
        t->Populate(mesh);
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (auto& p : mesh.parts())
            for (auto& v : p.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
        return std::pair{lo, hi};
    };
    t->alignment = TextAnchor::UpperLeft;
    auto [lo, hi] = bounds();
    // The 600 by 200 rectangle is centred on the origin, so it spans x -300..300 and y -100..100
    // with y pointing up. The tolerance leaves room for the blank margin beside a glyph.
    EXPECT_NEAR(lo.x, -300, 6.0f);
    EXPECT_LE(hi.y, 100.0f);
    EXPECT_GT(hi.y, 50.0f);
    t->alignment = TextAnchor::LowerRight;
    std::tie(lo, hi) = bounds();
    EXPECT_NEAR(hi.x, 300, 6.0f);
    EXPECT_LT(lo.y, -50.0f);
    t->alignment = TextAnchor::MiddleCenter;
    std::tie(lo, hi) = bounds();
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 0.0f, 4.0f);

    Text* many = Label("one two three four five six", {120, 100}, 40);
    UiMesh mesh;
    many->Populate(mesh);
    size_t quads = 0;
    for (auto& p : mesh.parts()) quads += p.vertices.size() / 4;
    // Only whole lines count: a line height of 46, for example, gives 100 / 46 = 2.
    int fit = static_cast<int>(100 / many->layout().lineHeight);
    // At least three lines are needed so that there is something to drop, and so that the loop
    // below stays inside the list of lines.
    ASSERT_GE(many->layout().lines.size(), 3u);
    // The layout keeps spaces as glyphs, but they add no quad to the mesh and must be left out of
    // the count.
    size_t expected = 0;  // glyphs with ink on the lines that fit
    for (int i = 0; i < fit; ++i)
        for (size_t g = 0; g < many->layout().lines[i].glyphCount; ++g)
            expected += many->layout().glyphs[many->layout().lines[i].firstGlyph + g].codepoint != U' ';
    EXPECT_EQ(quads, expected);
}

TEST_F(TextTest, BestFitShrinksToTheRect) {
    Text* t = Label("1,234,567,890", {200, 80}, 40);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 80;
    // Without wrapping, the long number stays on one line and its width decides the size.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    int s = t->cachedFontSize();
    EXPECT_GT(s, 10);
    EXPECT_LT(s, 40);
    EXPECT_LE(t->layout().width, 200.0f);
    // One size larger would overflow the 200 units, so s is the largest size that fits and not
    // just one that does.
    EXPECT_GT(font->Layout(DecodeUtf8(t->text), static_cast<float>(s + 1), 0).width, 200.0f);
}

// Uses no fixture, so it also runs on a machine without a system font. Bad font data and a missing
// file give a null pointer.
TEST(FontTest, BadInputIsRejectedNotTrusted) {
    EXPECT_EQ(Font::FromMemory(std::vector<uint8_t>(64, 0xAB), "junk"), nullptr);
    EXPECT_EQ(Font::FromMemory({}, "empty"), nullptr);
    EXPECT_EQ(Font::LoadFile("/nonexistent/font.ttf"), nullptr);
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9"
                         "b"),
              U"a\u00E9b");
    // Each bad byte yields its own replacement character: 0xFF cannot start a sequence, and 0xC3
    // lacks its second byte.
    EXPECT_EQ(DecodeUtf8("\xFF\xC3"), U"\uFFFD\uFFFD");  // stray and truncated bytes
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");  // overlong encoding of '/'
}

TEST_F(TextTest, GlyphsRasteriseIntoTheAtlasOnDraw) {
    Label("Mint", {400, 100}, 48);
    UiDrawList list;
    ui->BuildDrawList(list, {1080, 1920});
    ASSERT_FALSE(list.commands.empty());
    const Texture* atlas = list.commands[0].texture;
    ASSERT_NE(atlas, nullptr);
    bool ink = false;
    // Pixels are four bytes each with coverage in the last, so the scan starts at 3 and steps by
    // 4.
    for (size_t i = 3; i < atlas->pixels().size(); i += 4) ink |= atlas->pixels()[i] > 0;
    EXPECT_TRUE(ink);
}

TEST_F(TextTest, LaterFlushesAddGlyphsAndKeepEarlierOnes) {
    // Flushes copy only what changed, so a glyph rasterised after the first flush must still
    // arrive, and the first must survive it.
    auto inked = [](const Font::AtlasGlyph& g) {
        const Texture& t = *g.texture;
        int x0 = int(g.uv.x * t.width()), y0 = int(g.uv.y * t.height());
        int x1 = int(g.uv.z * t.width()), y1 = int(g.uv.w * t.height());
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) ink += t.pixels()[(size_t(y) * t.width() + x) * 4 + 3] > 0;
        return ink;
    };
    // A glyph already drawn elsewhere could be in the texture before the flush, which would upset
    // the zero count checked further down.
    const Font::AtlasGlyph first = font->Glyph(U'\u00C6', 120);  // sizes and letters no other test draws
    font->FlushTextures();
    ASSERT_NE(first.texture, nullptr);
    const int firstInk = inked(first);
    EXPECT_GT(firstInk, 0);
    const uint32_t revision = first.texture->revision();
    const Font::AtlasGlyph second = font->Glyph(U'\u00D8', 120);
    EXPECT_EQ(inked(second), 0) << "not in the texture before the flush";
    font->FlushTextures();
    EXPECT_GT(inked(second), 0);
    EXPECT_EQ(inked(first), firstInk);
    EXPECT_GT(second.texture->revision(), revision);
    // Untouched atlas pixels are white ink with no coverage, so filtering at a glyph's edge
    // does not pull in black.
    const std::vector<uint8_t>& px = second.texture->pixels();
    // The last pixel is the far corner of the atlas, which no glyph has reached: its red byte is
    // full and its alpha is 0.
    EXPECT_EQ(px[px.size() - 4], 255);
    EXPECT_EQ(px[px.size() - 1], 0);
}

}  // namespace
}  // namespace uitest
