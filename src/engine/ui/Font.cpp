/*
 * Loads TrueType faces through stb_truetype, lays out text in lines and packs glyph bitmaps into
 * atlas pages. Scale turns font units into pixels for the metrics, the kerning and the rasteriser
 * alike. Layout needs only metrics; Glyph rasterises on first use into a page's alpha buffer and
 * marks the changed rectangle. FlushTextures has to run after the Glyph calls and before drawing,
 * or new glyphs stay invisible. Glyph indices and atlas entries are cached for the life of the
 * font.
 */
#include "engine/ui/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine::ui {
namespace {
constexpr int kPageSize = 1024;
constexpr int kGlyphPadding = 1;
}  // namespace

// stbtt_fontinfo points into the font bytes instead of copying them, so _data must stay unchanged
// for as long as this exists.
struct Font::Info {
    stbtt_fontinfo font{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// Defined here because destroying the unique_ptr needs the complete Info type, which the header
// only declares.
Font::~Font() = default;

const std::vector<std::string>& Font::SearchPaths(FontStyle style) {
    static const std::vector<std::string> regular{
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
    };
    static const std::vector<std::string> bold{
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
    };
    return style == FontStyle::Bold ? bold : regular;
}

// Searches once per style and remembers failure too, so a system without fonts is not probed again
// on each call. A missing bold face recurses once into Normal, which cannot recurse further.
Font* Font::Default(FontStyle style) {
    static std::unique_ptr<Font> faces[2];
    static bool tried[2] = {false, false};
    int i = style == FontStyle::Bold ? 1 : 0;
    if (!tried[i]) {
        tried[i] = true;
        for (const std::string& path : SearchPaths(style)) {
            // LoadFile logs an error for a file it cannot open; probing first keeps paths that are
            // simply absent on this system out of the log.
            std::ifstream probe(path, std::ios::binary);
            if (!probe) continue;
            if ((faces[i] = LoadFile(path))) break;
        }
        if (!faces[i] && style == FontStyle::Normal)
            Log::Error("No UI font found (install fonts-dejavu-core); text will not be drawn");
    }
    if (!faces[i] && style == FontStyle::Bold) return Default(FontStyle::Normal);
    return faces[i].get();
}

std::unique_ptr<Font> Font::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Cannot open font " + path);
        return nullptr;
    }
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromMemory(std::move(data), path);
}

std::unique_ptr<Font> Font::FromMemory(std::vector<uint8_t> ttf, std::string name) {
    std::unique_ptr<Font> f(new Font());
    f->_name = std::move(name);
    f->_data = std::move(ttf);
    f->_info = std::make_unique<Info>();
    // stb_truetype trusts the offsets it reads, so only accept data that at least looks like a face.
    int offset = f->_data.size() >= 12 ? stbtt_GetFontOffsetForIndex(f->_data.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&f->_info->font, f->_data.data(), offset)) {
        Log::Error("Not a usable TrueType font: " + f->_name);
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->_info->font, &f->_info->ascent, &f->_info->descent, &f->_info->lineGap);
    // The printable ASCII range is looked up now, so a counter's first new digit in play does not
    // grow the index table.
    f->_indices.reserve(128);
    for (char32_t c = U' '; c <= U'~'; ++c) f->GlyphIndex(c);
    return f;
}

float Font::Scale(float px) const {
    // Maps the em square, not ascent to descent, to px. At 2000 units per em, 20 px gives a scale
    // of 0.01.
    return stbtt_ScaleForMappingEmToPixels(&_info->font, px);
}
float Font::Ascent(float px) const {
    return _info->ascent * Scale(px);
}
float Font::Descent(float px) const {
    return _info->descent * Scale(px);
}
float Font::LineHeight(float px) const {
    // Descent is negative, so subtracting it adds its depth. Ascent 1900, descent -500 and no gap
    // at a scale of 0.01 make a line of 24 px.
    return (_info->ascent - _info->descent + _info->lineGap) * Scale(px);
}

// A character the face lacks yields index 0, the missing-glyph shape. That result is cached as
// well, so it is not searched for twice.
int Font::GlyphIndex(char32_t c) const {
    auto it = _indices.find(c);
    if (it != _indices.end()) return it->second;
    int index = stbtt_FindGlyphIndex(&_info->font, static_cast<int>(c));
    _indices.emplace(c, index);
    return index;
}

float Font::Advance(char32_t c, float px) const {
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&_info->font, GlyphIndex(c), &advance, &lsb);
    return advance * Scale(px);
}

float Font::Kerning(char32_t a, char32_t b, float px) const {
    return stbtt_GetGlyphKernAdvance(&_info->font, GlyphIndex(a), GlyphIndex(b)) * Scale(px);
}

TextLayout Font::Layout(std::u32string_view text, float px, float wrapWidth, float lineSpacing) const {
    TextLayout out;
    LayoutInto(text, px, wrapWidth, lineSpacing, out);
    return out;
}

void Font::LayoutInto(std::u32string_view text, float px, float wrapWidth, float lineSpacing,
                      TextLayout& out) const {
    out.glyphs.clear();
    out.lines.clear();
    out.width = out.height = out.lineHeight = 0.0f;
    if (px <= 0.0f || !std::isfinite(px)) return;
    float rawLine = LineHeight(px);
    out.lineHeight = rawLine * (lineSpacing > 0.0f ? lineSpacing : 1.0f);
    float ascent = Ascent(px);
    // Extra line spacing is split evenly above and below the text. A raw line of 24 with spacing
    // 1.5 becomes 36, leaving 6 on each side; with an ascent of 19 the baselines fall at -25, -61
    // and so on.
    float halfLeading = (out.lineHeight - rawLine) * 0.5f;
    bool wrap = wrapWidth > 0.0f && std::isfinite(wrapWidth);

    auto advanceAt = [&](size_t i, size_t lineStart) {
        float a = Advance(text[i], px);
        if (i > lineStart) a += Kerning(text[i - 1], text[i], px);
        return a;
    };
    // Places one glyph per character, spaces included, so glyph indices within a line match
    // character offsets from its start. Kerning applies only between neighbours on the same line.
    // The width stops at the last character that is not a space or tab.
    auto emitLine = [&](size_t begin, size_t end) {
        TextLine line;
        line.firstGlyph = out.glyphs.size();
        float baseline = -(static_cast<float>(out.lines.size()) * out.lineHeight + halfLeading + ascent);
        float x = 0.0f, inkEnd = 0.0f;
        for (size_t i = begin; i < end; ++i) {
            x += i > begin ? Kerning(text[i - 1], text[i], px) : 0.0f;
            out.glyphs.push_back({text[i], x, baseline});
            x += Advance(text[i], px);
            if (text[i] != U' ' && text[i] != U'\t') inkEnd = x;
        }
        line.glyphCount = out.glyphs.size() - line.firstGlyph;
        line.width = inkEnd;
        out.width = std::max(out.width, line.width);
        out.lines.push_back(line);
    };

    size_t paragraph = 0;
    // The <= lets text that ends in a newline produce a last empty line: "a\n" gives two lines.
    while (paragraph <= text.size()) {
        size_t end = text.find(U'\n', paragraph);
        if (end == std::u32string_view::npos) end = text.size();
        size_t lineStart = paragraph;
        if (!wrap) {
            emitLine(lineStart, end);
        } else {
            while (true) {
                float x = 0.0f;
                size_t lastBreak = lineStart, i = lineStart;
                bool broke = false;
                for (; i < end; ++i) {
                    float a = advanceAt(i, lineStart);
                    bool space = text[i] == U' ';
                    // Spaces never force a break; they may hang past the edge. With 10 px
                    // characters and a width of 50, "aaa bbb" reaches 50 after the first b, the
                    // second b would make 60, and the cut goes back to the b after the space.
                    // Requiring i > lineStart puts at least one character on each line, so a width
                    // narrower than a glyph cannot loop forever.
                    if (!space && x + a > wrapWidth && i > lineStart) {
                        size_t cut = lastBreak > lineStart ? lastBreak
                                                           : i;  // a word longer than the line breaks inside
                        emitLine(lineStart, cut);
                        lineStart = cut;
                        while (lineStart < end && text[lineStart] == U' ') ++lineStart;
                        broke = true;
                        break;
                    }
                    x += a;
                    if (space) lastBreak = i + 1;
                }
                if (!broke) {
                    emitLine(lineStart, end);
                    break;
                }
                if (lineStart >= end) break;
            }
        }
        if (end >= text.size()) break;
        paragraph = end + 1;
    }
    // The loop emits one empty line even for empty text; dropping it gives a height of zero.
    if (text.empty()) out.lines.clear();
    out.height = static_cast<float>(out.lines.size()) * out.lineHeight;
}

// Steps are 1 px up to 16, then 4 up to 64, 8 up to 128 and 16 up to 256. So 18 becomes 20, 100
// becomes 104 and 300 is capped at 256.
int Font::RasterSizeFor(float px) {
    if (!std::isfinite(px) || px <= 4.0f) return 4;
    int p = static_cast<int>(std::lround(px));
    if (p <= 16) return p;
    if (p <= 64) return (p + 2) / 4 * 4;
    if (p <= 128) return (p + 4) / 8 * 8;
    return std::min(256, (p + 8) / 16 * 16);
}

// Fills shelves from left to right, each as tall as its tallest glyph, on the last page only. A
// 10x12 and an 8x20 glyph go to (1, 1) and (12, 1), and the next shelf starts at y = 22. The
// padding keeps filtered sampling from picking up a neighbour's ink.
bool Font::Place(int w, int h, int& page, int& x, int& y) {
    if (w + 2 * kGlyphPadding > kPageSize || h + 2 * kGlyphPadding > kPageSize) return false;
    if (_pages.empty()) _pages.emplace_back();
    Page* p = &_pages.back();
    if (p->cursorX + w + kGlyphPadding > kPageSize) {  // next shelf
        p->cursorX = kGlyphPadding;
        p->cursorY += p->shelfHeight + kGlyphPadding;
        p->shelfHeight = 0;
    }
    if (p->cursorY + h + kGlyphPadding > kPageSize) {
        // Growing the vector may move the pages, so p is fetched again. The textures sit behind
        // shared pointers and do not move, which keeps the raw pointers in cached glyphs valid.
        _pages.emplace_back();
        p = &_pages.back();
    }
    if (p->alpha.empty()) {
        p->alpha.assign(static_cast<size_t>(kPageSize) * kPageSize, 0);
        // White ink everywhere, coverage in alpha; flushes then only write the glyphs' alpha.
        std::vector<uint8_t> rgba(static_cast<size_t>(kPageSize) * kPageSize * 4, 255);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
        p->texture = Texture::FromPixels(kPageSize, kPageSize, std::move(rgba),
                                         _name + " atlas " + std::to_string(_pages.size()));
        // Glyphs are one pixel apart, so smaller mip levels would blend neighbours together.
        p->texture->mipmaps = false;
    }
    page = static_cast<int>(_pages.size()) - 1;
    x = p->cursorX;
    y = p->cursorY;
    p->cursorX += w + kGlyphPadding;
    p->shelfHeight = std::max(p->shelfHeight, h);
    return true;
}

// The returned reference survives later insertions, since unordered_map does not move its elements
// on a rehash.
const Font::AtlasGlyph& Font::Glyph(char32_t c, int rasterPx) {
    rasterPx = std::clamp(rasterPx, 4, 256);
    // The clamped size fits in the low 16 bits, so two pairs cannot share a key: U+0041 at 20 px
    // gives 0x410014.
    uint64_t key = (static_cast<uint64_t>(c) << 16) | static_cast<uint64_t>(rasterPx);
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return it->second;
    AtlasGlyph g;
    float scale = Scale(static_cast<float>(rasterPx));
    int index = GlyphIndex(c);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&_info->font, index, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    int page = 0, px = 0, py = 0;
    // An empty box, such as a space, or a glyph too large for a page is cached with a null texture
    // and is not tried again.
    if (w > 0 && h > 0 && Place(w, h, page, px, py)) {
        std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&_info->font, bitmap.data(), w, h, w, scale, scale, index);
        Page& p = _pages[page];
        // Atlas rows run bottom-up like every texture; the bitmap runs top-down.
        for (int row = 0; row < h; ++row)
            std::copy_n(bitmap.begin() + static_cast<ptrdiff_t>(row) * w, w,
                        p.alpha.begin() + static_cast<ptrdiff_t>(py + h - 1 - row) * kPageSize + px);
        // The dirty rectangle excludes its upper bounds and grows to cover every glyph added since
        // the last flush.
        if (!p.dirty) {
            p.dirtyX0 = px, p.dirtyY0 = py, p.dirtyX1 = px + w, p.dirtyY1 = py + h;
        } else {
            p.dirtyX0 = std::min(p.dirtyX0, px), p.dirtyY0 = std::min(p.dirtyY0, py);
            p.dirtyX1 = std::max(p.dirtyX1, px + w), p.dirtyY1 = std::max(p.dirtyY1, py + h);
        }
        p.dirty = true;
        g.texture = p.texture.get();
        g.uv = {static_cast<float>(px) / kPageSize, static_cast<float>(py) / kPageSize,
                static_cast<float>(px + w) / kPageSize, static_cast<float>(py + h) / kPageSize};
        // stb_truetype measures y downwards from the baseline, so both values change sign and swap
        // roles: y0 = -14 and y1 = 3 become a bottom of -3 and a top of 14.
        g.box = {static_cast<float>(x0), static_cast<float>(-y1), static_cast<float>(x1),
                 static_cast<float>(-y0)};
    }
    return _glyphs.emplace(key, g).first->second;
}

void Font::FlushTextures() {
    for (Page& p : _pages) {
        if (!p.dirty) continue;
        // The callback indexes rgba from the start of the image, not from dirtyY0. The rectangle
        // may include older glyphs, which are rewritten with the same alpha.
        p.texture->ModifyRows(p.dirtyY0, p.dirtyY1, [&p](uint8_t* rgba) {
            for (int y = p.dirtyY0; y < p.dirtyY1; ++y) {
                const size_t row = static_cast<size_t>(y) * kPageSize;
                for (int x = p.dirtyX0; x < p.dirtyX1; ++x) rgba[(row + x) * 4 + 3] = p.alpha[row + x];
            }
        });
        p.dirty = false;
    }
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    DecodeUtf8Into(s, out);
    return out;
}

void DecodeUtf8Into(std::string_view s, std::u32string& out) {
    out.clear();
    // Each step consumes at least one byte and writes one code point, so the byte count is always
    // enough.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length; 0 marks a stray continuation byte or an invalid
        // lead. For C3 A9 the length is 2 and the bits combine to U+00E9.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, surrogates and values beyond Unicode. C0 80 decodes to 0, below
        // the two-byte minimum of 0x80, and so yields two U+FFFD.
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Skips a single byte, not the announced length, so a valid character after a
            // truncated sequence survives: E2 82 41 gives two U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
}

}  // namespace engine::ui
