#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

namespace engine::ui {

enum class FontStyle { Normal, Bold };

/// One glyph of laid-out text, in units of the layout's pixel size; y up, 0 at the block's top.
struct GlyphPlacement {
    char32_t codepoint;
    float x;
    float baseline;
};

struct TextLine {
    size_t firstGlyph = 0;
    size_t glyphCount = 0;
    float width = 0.0f;  // trailing spaces excluded
};

/// Text broken into lines, measured but not yet placed in a rectangle.
struct TextLayout {
    std::vector<GlyphPlacement> glyphs;
    std::vector<TextLine> lines;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // lines × line height
    float lineHeight = 0.0f;
};

/// A TrueType face: metrics, line breaking, and glyph bitmaps packed into atlas textures on demand.
class Font {
public:
    /// The shared face for a style from the system's fonts, or null (logged once) when none is
    /// installed; a missing bold face falls back to the regular one.
    static Font* Default(FontStyle style);
    /// Files tried in order for a style.
    static const std::vector<std::string>& SearchPaths(FontStyle style);
    /// Null (logged) when the file cannot be read or is not a font.
    static std::unique_ptr<Font> LoadFile(const std::string& path);
    static std::unique_ptr<Font> FromMemory(std::vector<uint8_t> ttf, std::string name);
    ~Font();

    const std::string& name() const { return _name; }
    float Ascent(float px) const;
    /// Negative: below the baseline.
    float Descent(float px) const;
    float LineHeight(float px) const;
    float Advance(char32_t c, float px) const;
    float Kerning(char32_t a, char32_t b, float px) const;

    /// Breaks text into lines at `px` (em size); wrapWidth <= 0 breaks only at newlines.
    TextLayout Layout(std::u32string_view text, float px, float wrapWidth, float lineSpacing = 1.0f) const;
    /// The same layout written into `out`, whose buffers are reused.
    void LayoutInto(std::u32string_view text, float px, float wrapWidth, float lineSpacing,
                    TextLayout& out) const;

    struct AtlasGlyph {
        const Texture* texture = nullptr;  // null: nothing to draw (a space)
        glm::vec4 uv{0.0f};                // u0, v0, u1, v1
        glm::vec4 box{0.0f};               // x0, y0, x1, y1 in raster pixels, y up from the baseline
    };
    /// Rasterises a glyph at an atlas size (see RasterSizeFor) on first use.
    const AtlasGlyph& Glyph(char32_t c, int rasterPx);
    /// Atlas sizes come in steps so scaling text does not rasterise every size it passes.
    static int RasterSizeFor(float px);
    /// Copies glyphs rasterised since the last call into their textures.
    void FlushTextures();
    size_t atlasPageCount() const { return _pages.size(); }

private:
    Font() = default;
    int GlyphIndex(char32_t c) const;
    float Scale(float px) const;

    struct Page {
        std::vector<uint8_t> alpha;
        std::shared_ptr<Texture> texture;
        int cursorX = 1, cursorY = 1, shelfHeight = 0;
        bool dirty = false;
        // Atlas pixels changed since the last flush: only these go to the texture.
        int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;
    };
    bool Place(int w, int h, int& page, int& x, int& y);

    std::string _name;
    std::vector<uint8_t> _data;
    struct Info;
    std::unique_ptr<Info> _info;
    mutable std::unordered_map<char32_t, int> _indices;
    std::unordered_map<uint64_t, AtlasGlyph> _glyphs;
    std::vector<Page> _pages;
};

/// UTF-8 to code points; malformed bytes become U+FFFD instead of being trusted.
std::u32string DecodeUtf8(std::string_view text);
/// The same decoding into `out`, whose buffer is reused.
void DecodeUtf8Into(std::string_view text, std::u32string& out);

}  // namespace engine::ui
