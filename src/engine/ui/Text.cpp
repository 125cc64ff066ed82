/*
 * Lays out a string and turns it into glyph quads. layout() settles the font size, searching for
 * it under best fit, and gets the lines through Cached; Populate passes them to BuildTextMesh,
 * which aligns each line and adds its quads. Drawing, preferred width and preferred height each
 * have their own layout slot and key, so asking for one does not evict another. LookChanged and
 * PlacementChanged compare the label with what they last saw and report a difference once.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

bool BuildTextMesh(Font* font, const TextLayout& layout, float fontSize, const Rect& rect,
                   TextAnchor alignment, const glm::vec4& color, float pixelScale, bool truncate,
                   UiMesh& mesh) {
    // Nothing to lay out still counts as success; only a missing font returns false.
    if (!font || layout.lines.empty() || fontSize <= 0.0f) return font != nullptr;
    size_t lineCount = layout.lines.size();
    // The small slack keeps a rectangle exactly as tall as its lines from losing one to float
    // error. At height 50 and line height 20, two lines stay.
    if (truncate && layout.lineHeight > 0.0f) {
        // Lines that do not fit are dropped whole; the first always shows so a tight label never vanishes.
        size_t fit = static_cast<size_t>(std::floor(rect.height / layout.lineHeight + 1e-3f));
        lineCount = std::clamp<size_t>(fit, 1, lineCount);
    }
    // Counts only the lines kept, so a truncated block is still aligned by what is shown.
    float blockHeight = static_cast<float>(lineCount) * layout.lineHeight;
    int a = static_cast<int>(alignment);
    // TextAnchor runs left to right, then top to bottom: MiddleRight is 5, giving column 2 and row
    // 1. Reordering the enum would break this.
    int column = a % 3, row = a / 3;
    float top = row == 0   ? rect.y + rect.height
                : row == 1 ? rect.y + rect.height * 0.5f + blockHeight * 0.5f
                           : rect.y + blockHeight;
    // Glyphs are rasterised for their size on screen, and the ratio brings their boxes back to
    // layout units: font size 10 rasterised at 20 gives 0.5 units per pixel.
    int rasterPx = Font::RasterSizeFor(fontSize * pixelScale);
    float unitsPerRasterPx = fontSize / static_cast<float>(rasterPx);
    for (size_t li = 0; li < lineCount; ++li) {
        const TextLine& line = layout.lines[li];
        float left = column == 0   ? rect.x
                     : column == 1 ? rect.x + (rect.width - line.width) * 0.5f
                                   : rect.x + rect.width - line.width;
        for (size_t gi = line.firstGlyph; gi < line.firstGlyph + line.glyphCount; ++gi) {
            const GlyphPlacement& g = layout.glyphs[gi];
            const Font::AtlasGlyph& ag = font->Glyph(g.codepoint, rasterPx);
            // Positions are already fixed in the layout, so skipping a glyph without a texture
            // does not shift the others.
            if (!ag.texture) continue;
            float x = left + g.x, y = top + g.baseline;
            glm::vec4 b = ag.box * unitsPerRasterPx;
            glm::vec2 pos[4] = {
                {x + b.x, y + b.y}, {x + b.z, y + b.y}, {x + b.z, y + b.w}, {x + b.x, y + b.w}};
            glm::vec2 uv[4] = {
                {ag.uv.x, ag.uv.y}, {ag.uv.z, ag.uv.y}, {ag.uv.z, ag.uv.w}, {ag.uv.x, ag.uv.w}};
            mesh.AddQuad(ag.texture, pos, uv, color);
        }
    }
    return true;
}

Font* Text::resolvedFont() const {
    return font ? font : Font::Default(fontStyle);
}

// Zero means no wrapping, so a wrapping label in a rectangle of no width is kept just above it.
float Text::WrapWidth() const {
    return horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(rectTransform()->rect().width, 0.001f)
                                                          : 0.0f;
}

// The result refers to the slot itself, so a later call on the same slot with another key changes
// what the caller holds.
const TextLayout& Text::Cached(std::string_view shown, float size, float wrap, float spacing, const Font* f,
                               TextLayout& slot, Key& slotKey) const {
    if (slotKey.text == shown && slotKey.size == size && slotKey.wrap == wrap && slotKey.spacing == spacing &&
        slotKey.font == f)
        return slot;
    slotKey.text.assign(shown);
    slotKey.size = size;
    slotKey.wrap = wrap;
    slotKey.spacing = spacing;
    slotKey.font = f;
    if (f) {
        DecodeUtf8Into(shown, _chars);
        // Room for a label to grow (a count gaining a digit) without reallocating in play; an
        // empty label takes none, as it lays out nothing.
        constexpr size_t kGlyphRoom = 32, kLineRoom = 4;
        // Growth aims at twice the text: 40 characters reserve 80 glyphs, while 10 reserve 32.
        if (!_chars.empty() && slot.glyphs.capacity() < std::max(kGlyphRoom, _chars.size()))
            slot.glyphs.reserve(std::max(kGlyphRoom, 2 * _chars.size()));
        if (!_chars.empty() && slot.lines.capacity() < kLineRoom) slot.lines.reserve(kLineRoom);
        f->LayoutInto(_chars, size, wrap, spacing, slot);
    } else {
        slot = TextLayout{};
    }
    return slot;
}

int Text::cachedFontSize() const {
    // Called for its side effect: it brings _cachedSize up to date.
    layout();
    return _cachedSize;
}

const TextLayout& Text::layout() const {
    Font* f = resolvedFont();
    float wrap = WrapWidth();
    int size = fontSize;
    if (resizeTextForBestFit && f) {
        Rect r = rectTransform()->rect();
        // Swapped limits are put in order and the smallest size is held at 1 or more.
        int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
        int hi = std::max(lo, std::max(resizeTextMinSize, resizeTextMaxSize));
        // Holds all that the search depends on. Each probe lays out the whole text, so the search
        // runs again only when one of these changes.
        FitKey key{text, wrap, lineSpacing, f, r.width, r.height, lo, hi};
        if (!(key == _fitKey)) {
            _fitKey = key;
            std::u32string chars = DecodeUtf8(text);
            auto fits = [&](int s) {
                TextLayout l = f->Layout(chars, static_cast<float>(s), wrap, lineSpacing);
                return l.width <= r.width + 0.01f && l.height <= r.height + 0.01f;
            };
            // Largest size that fits; the smallest allowed when nothing does.
            int best = lo;
            // Binary search, which relies on smaller sizes fitting whenever a larger one does. For
            // 10 to 40 it tries 25, then 33 if that fits or 17 if not.
            while (lo <= hi) {
                int mid = (lo + hi) / 2;
                if (fits(mid)) {
                    best = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            _fitSize = best;
        }
        size = _fitSize;
    }
    _cachedSize = size;
    return Cached(text, static_cast<float>(size), wrap, lineSpacing, f, _drawLayout, _drawKey);
}

// Measures at fontSize even under best fit, so the preferred width does not depend on the size
// fitted to the current rectangle.
float Text::preferredWidth() const {
    Font* f = resolvedFont();
    return Cached(text, static_cast<float>(fontSize), 0.0f, lineSpacing, f, _prefLayout, _prefKey).width;
}

float Text::preferredHeight() const {
    Font* f = resolvedFont();
    if (!f) return 0.0f;
    return Cached(text, static_cast<float>(fontSize), WrapWidth(), lineSpacing, f, _heightLayout, _heightKey)
        .height;
}

// A field compared here must also be copied below, or one change would be reported on each call.
// _lookSeen makes the first call report a change even when the label still has default values.
bool Text::LookChanged() {
    // Compared field by field before anything is copied: most frames nothing changed.
    bool same =
        _lookSeen && _look.text == text && _look.fontSize == fontSize && _look.minSize == resizeTextMinSize &&
        _look.maxSize == resizeTextMaxSize && _look.fontStyle == fontStyle && _look.alignment == alignment &&
        _look.horizontal == horizontalOverflow && _look.vertical == verticalOverflow &&
        _look.lineSpacing == lineSpacing && _look.bestFit == resizeTextForBestFit && _look.font == font;
    if (same) return false;
    // Field by field, so the kept text's buffer is reused rather than a new one built each change.
    _look.text.assign(text);
    _look.fontSize = fontSize;
    _look.minSize = resizeTextMinSize;
    _look.maxSize = resizeTextMaxSize;
    _look.fontStyle = fontStyle;
    _look.alignment = alignment;
    _look.horizontal = horizontalOverflow;
    _look.vertical = verticalOverflow;
    _look.lineSpacing = lineSpacing;
    _look.bestFit = resizeTextForBestFit;
    _look.font = font;
    _lookSeen = true;
    return true;
}

// The raster size of the glyphs depends on the pixel scale, so the mesh can go stale while the
// text stays the same.
bool Text::PlacementChanged() {
    float s = pixelScale();
    if (s == _builtPixelScale) return false;
    _builtPixelScale = s;
    return true;
}

void Text::Populate(UiMesh& mesh) {
    // Must come before _cachedSize is read, since this call sets it.
    const TextLayout& l = layout();
    BuildTextMesh(resolvedFont(), l, static_cast<float>(_cachedSize), rectTransform()->rect(), alignment,
                  color, pixelScale(), verticalOverflow == VerticalWrapMode::Truncate, mesh);
}

}  // namespace engine::ui
