/*
 * Turns strings into signed-distance shapes by way of stb_truetype. The constructor loads the font
 * and fixes a reference scale; Get rasterises a glyph's distance field at that scale on first use
 * and caches it under a mutex. Measure and Text walk the string with the same advances, kerning
 * and tracking, so centring uses the width that is really drawn. Shapes from Text point into the
 * font's glyph table, so the font must outlive them.
 */
#include "Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

namespace art {
namespace {
constexpr float kReferencePixels = 80.0f;
constexpr int kPadding = 16;
constexpr unsigned char kOnEdge = 128;
// One reference pixel changes the stored byte by 8 (128 / 16), so the field reaches 0 at 16 pixels
// outside the edge, just where the padding ends.
constexpr float kDistScale = float(kOnEdge) / float(kPadding);
}  // namespace

Font::Font(const std::vector<std::string>& candidates) {
    // Candidates are in order of preference: the first path that opens is read whole and ends the
    // search.
    for (const std::string& path : candidates) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        _data.assign(std::istreambuf_iterator<char>(in), {});
        break;
    }
    if (_data.empty()) return;
    // stb_truetype keeps a pointer to the font bytes instead of copying them, so _data must stay
    // unchanged as long as _info is in use.
    auto* info = new stbtt_fontinfo;
    if (!stbtt_InitFont(info, _data.data(), stbtt_GetFontOffsetForIndex(_data.data(), 0))) {
        delete info;
        return;
    }
    _info = info;
    _scale = stbtt_ScaleForPixelHeight(info, kReferencePixels);
    int x0, y0, x1, y1;
    // The box of a flat-topped H gives the cap height in reference pixels; size / _capHeight is
    // later the factor from reference to requested size.
    stbtt_GetCodepointBox(info, 'H', &x0, &y0, &x1, &y1);
    _capHeight = float(y1 - y0) * _scale;
    _glyphs.resize(128);
    _have.assign(128, false);
    _valid = true;
}

Font::~Font() {
    // _info is a void pointer, so the cast gives delete the real type; after a failed load it is
    // null and nothing happens.
    delete static_cast<stbtt_fontinfo*>(_info);
}

const Font::Glyph& Font::Get(char c) const {
    int i = static_cast<unsigned char>(c);
    // Bytes outside printable ASCII become '?', which also keeps the index inside the 128 entries.
    if (i < 32 || i >= 127) i = '?';
    // Glyphs are made on first use; shapes hold pointers into the table, which never moves.
    std::lock_guard lock(_lock);
    if (!_have[i]) {
        auto* info = static_cast<stbtt_fontinfo*>(_info);
        Glyph& g = _glyphs[i];
        int adv, lsb;
        stbtt_GetCodepointHMetrics(info, i, &adv, &lsb);
        g.advance = float(adv) * _scale;
        unsigned char* bmp = stbtt_GetCodepointSDF(info, _scale, i, kPadding, kOnEdge, kDistScale, &g.w, &g.h,
                                                   &g.xoff, &g.yoff);
        // A glyph without a picture, such as a space, yields null: sd stays empty, but the advance
        // set above still moves the pen.
        if (bmp) {
            g.sd.resize(size_t(g.w) * g.h);
            // Turns bytes into distances with negative inside: 128 gives 0, 0 gives 16 outside,
            // 192 gives 8 inside.
            for (int k = 0; k < g.w * g.h; ++k) g.sd[k] = (float(kOnEdge) - float(bmp[k])) / kDistScale;
            stbtt_FreeSDF(bmp, nullptr);
        }
        _have[i] = true;
    }
    return _glyphs[i];
}

float Font::Measure(const std::string& text, float size, float tracking) const {
    if (!_valid || text.empty()) return 0.0f;
    auto* info = static_cast<const stbtt_fontinfo*>(_info);
    float k = size / _capHeight, w = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        w += Get(text[i]).advance;
        if (i + 1 < text.size())
            w += float(stbtt_GetCodepointKernAdvance(info, text[i], text[i + 1])) * _scale;
    }
    // Tracking is already in output pixels, so it is added after scaling, once per gap: three
    // letters have two gaps.
    return w * k + tracking * float(text.size() - 1);
}

Shape Font::Text(const std::string& text, vec2 center, float size, float tracking) const {
    if (!_valid || text.empty()) return {[](vec2) { return 1e9f; }, Box{center, center}};
    auto* info = static_cast<const stbtt_fontinfo*>(_info);
    float k = size / _capHeight;
    struct Placed {
        const Glyph* g;
        vec2 origin;  // top-left of the bitmap, in logical pixels
    };
    std::vector<Placed> placed;
    float width = Measure(text, size, tracking);
    // Y points down, so a baseline half the size below the centre leaves capitals evenly above and
    // below it.
    vec2 pen(center.x - width * 0.5f, center.y + size * 0.5f);
    Box box{vec2(1e9f), vec2(-1e9f)};
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph& g = Get(text[i]);
        if (!g.sd.empty()) {
            vec2 o = pen + vec2(float(g.xoff), float(g.yoff)) * k;
            placed.push_back({&g, o});
            box = box.Union({o, o + vec2(float(g.w), float(g.h)) * k});
        }
        pen.x += g.advance * k + tracking;
        if (i + 1 < text.size())
            pen.x += float(stbtt_GetCodepointKernAdvance(info, text[i], text[i + 1])) * _scale * k;
    }
    if (placed.empty()) return {[](vec2) { return 1e9f; }, Box{center, center}};
    return {[placed, k](vec2 p) {
                float best = 1e9f;
                for (const Placed& pl : placed) {
                    const Glyph& g = *pl.g;
                    // Back to texel units; the half shift puts texel centres on whole numbers, so
                    // a point half a texel into the bitmap reads texel 0 exactly.
                    vec2 q = (p - pl.origin) / k - vec2(0.5f);
                    // Beyond the bitmap the nearest border value is used and the distance to it
                    // added, so the field keeps growing.
                    vec2 clamped = glm::clamp(q, vec2(0.0f), vec2(float(g.w - 1), float(g.h - 1)));
                    float outside = glm::length(q - clamped);
                    // Stopping at w - 2 and h - 2 leaves a right and lower neighbour to read; on
                    // the last column fx simply becomes 1.
                    int x0 = std::min(int(clamped.x), g.w - 2), y0 = std::min(int(clamped.y), g.h - 2);
                    x0 = std::max(x0, 0);
                    y0 = std::max(y0, 0);
                    float fx = clamped.x - float(x0), fy = clamped.y - float(y0);
                    auto at = [&](int x, int y) { return g.sd[size_t(y) * g.w + x]; };
                    float top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
                    float bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
                    best = std::min(best, (top * (1 - fy) + bottom * fy + outside) * k);
                }
                return best;
            },
            box.Grow(kPadding * k)};
}

// Both statics are initialised once, even with several threads calling, so the warning is printed
// at most once per run.
const Font& DefaultFont() {
    static const Font font({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                            "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
                            "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"});
    static const bool warned = [] {
        if (!font.Valid()) std::fprintf(stderr, "artgen: no bold sans font found; text is left out\n");
        return true;
    }();
    (void)warned;
    return font;
}

}  // namespace art
