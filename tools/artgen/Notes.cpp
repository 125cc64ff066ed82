/*
 * Paints banknotes in several looks, and the edge texture of a bundle. DrawNote finds the kind's
 * border motif, picks a palette and lets DrawNoteBody layer paper, frame, portrait and lettering
 * from back to front; for the bad look, Spoil then works over the finished note. DrawNoteEdge
 * stands apart and computes its pixels directly. Pattern phases and stains derive from the note's
 * value, so a kind looks the same on each run.
 */
#include <cmath>

#include "Art.h"
#include "Font.h"
#include "Noise.h"

namespace art {

// More than a price list: the position selects the border motif, and the value sets the line
// pattern, the stains and the crown. Reordering or renumbering therefore changes the pictures.
const std::vector<MoneyKind>& MoneyKinds() {
    static const std::vector<MoneyKind> kinds = {
        {"dollar_1", 1, 0x5DBB63, "ONE"},
        {"dollar_5", 5, 0x9B72D9, "FIVE"},
        {"dollar_10", 10, 0xF28B3A, "TEN"},
        {"dollar_20", 20, 0x23B5A5, "TWENTY"},
        {"dollar_50", 50, 0xE65A82, "FIFTY"},
        {"dollar_100", 100, 0x3A8BE0, "ONE HUNDRED"},
        {"dollar_special_gold", 500, 0xF2BE22, "GOLDEN"},
    };
    return kinds;
}

namespace {

// Colours by role, so DrawNoteBody can paint the different looks with the same steps.
struct NotePalette {
    vec4 paperLight, paperMid, ink, inkSoft, accent, numeral;
};

NotePalette PaletteFor(const MoneyKind& kind, NoteLook look) {
    // Here the roles are reversed: ink is light and paper dark, and the dark numeral stands out
    // against its light ink outline.
    if (look == NoteLook::Black)
        return {Hex(0x454B54), Hex(0x272B31), Hex(0xC5CBD3), Hex(0x6F7883), Hex(0x8E97A2), Hex(0x353A42)};
    vec4 c = Hex(kind.color);
    return {Shade(c, 0.72f),  Shade(c, 0.38f), Shade(c, -0.55f),
            Shade(c, -0.15f), Shade(c, -0.3f), Hex(0xFFFFFF)};
}

/// Which border motif a money kind carries; each kind gets its own so notes read apart at a glance.
float BorderMotif(int motif, float along, float across, float spacing) {
    // Folds the position into one repeat, centred on 0: with spacing 14, along 17 gives 3 and then
    // -4. fmod keeps the sign of its input, hence the correction for negatives. The cases below
    // return a distance that is negative inside the motif.
    float u = std::fmod(along, spacing);
    if (u < 0) u += spacing;
    u -= spacing * 0.5f;
    float t = along / spacing * 2.0f * float(M_PI);
    switch (motif) {
        case 0:
            return std::sqrt(u * u + across * across) - 2.8f;  // dots
        case 1:
            // 0.7071 turns the sum of both offsets into the true distance to the slanted sides.
            return (std::abs(u) + std::abs(across)) * 0.7071f - 3.2f;  // diamonds
        case 2:
            return std::abs(across - 3.2f * std::sin(t)) - 1.3f;  // waves
        case 3:
            // The line runs from -3.5 in the middle of a repeat to 3.5 at its ends, so
            // neighbouring repeats join.
            return std::abs(across - (std::abs(u) / (spacing * 0.5f) * 7.0f - 3.5f)) - 1.2f;  // zigzag
        case 4:
            // Arcs of circles centred 3.5 towards the outer edge; BorderBand cuts off what sticks
            // out.
            return std::abs(std::sqrt(u * u + (across + 3.5f) * (across + 3.5f)) - 5.5f) - 1.2f;  // scallops
        case 5: {                                                                                 // rope
            // The strands use their own period of 7, two to a repeat of 14, and across slants
            // them.
            float w = std::fmod(along + across * 1.1f, 7.0f);
            if (w < 0) w += 7.0f;
            return std::max(std::abs(w - 3.5f) - 1.4f, std::abs(across) - 3.8f);
        }
        default: {  // stars
            float r = std::sqrt(u * u + across * across);
            float a = std::atan2(across, u);
            // The radius swings between 1.4 and 4.6 five times around, with one point facing the
            // outer edge.
            return r - (3.0f + 1.6f * std::cos(5.0f * a + float(M_PI) / 2.0f));
        }
    }
}

/// The band between the outer frame and the inner rule, filled with the kind's motif.
Shape BorderBand(Box frame, float inset, int motif) {
    // These lines are the middle of the band. With the frame at 4 and inset 19 they lie 23 from
    // the note's edge, where DrawNoteBody centres its corner rosettes.
    float L = frame.lo.x + inset, R = frame.hi.x - inset, T = frame.lo.y + inset, B = frame.hi.y - inset;
    return {[=](vec2 p) {
                // The nearer side owns the point, which splits the corners along their diagonals.
                // On each side across grows towards the middle of the note, so motifs face the
                // same way all round.
                float dx = std::min(p.x - L, R - p.x), dy = std::min(p.y - T, B - p.y);
                float along, across;
                if (dy < dx) {
                    along = p.x - L;
                    across = p.y < (T + B) * 0.5f ? p.y - T : B - p.y;
                } else {
                    along = p.y - T + 3.0f;
                    across = p.x < (L + R) * 0.5f ? p.x - L : R - p.x;
                }
                // Taking the larger distance intersects the motif with a strip reaching 5 to
                // either side of the line.
                return std::max(BorderMotif(motif, along, across, 14.0f), std::abs(across) - 5.0f);
            },
            frame};
}

/// Engraving-style line mesh; two crossing families of waves make the classic security pattern.
Paint Guilloche(vec4 ink, float strength, float seed) {
    return [=](vec2 p) {
        float a = std::sin(p.x * 0.075f + 2.6f * std::sin(p.y * 0.045f + seed));
        float b = std::sin(p.x * 0.06f - p.y * 0.03f + 2.2f * std::cos(p.y * 0.05f + p.x * 0.01f + seed));
        // A line appears where a wave passes through zero and fades out by 0.2 for the first
        // family and about 0.17 for the second. The larger of the two is used, not the sum, so
        // crossings never exceed strength.
        float la = std::max(0.0f, 1.0f - std::abs(a) * 5.0f), lb = std::max(0.0f, 1.0f - std::abs(b) * 6.0f);
        return Alpha(ink, strength * std::max(la, lb * 0.8f));
    };
}

std::string Numeral(int v) {
    return std::to_string(v);
}

void DrawBust(Canvas& c, vec2 center, const NotePalette& pal, const Shape& window, bool crown, bool mono) {
    vec2 head = center + vec2(0, -14);
    Shape bust = Union({Circle(head, 22), Capsule(head + vec2(0, 18), head + vec2(0, 30), 11),
                        Ellipse(center + vec2(0, 52), {46, 34})});
    // The cut-out ellipse sits lower and to the right, leaving a cap of hair that is thicker on
    // the left.
    Shape hair = Subtract(Circle(head + vec2(0, -3), 24), Ellipse(head + vec2(4, 9), {21, 20}));
    Shape clipped = Intersect(bust, window);
    c.Fill(clipped, Linear(center + vec2(-30, -40), center + vec2(30, 60), pal.inkSoft, pal.ink));
    c.Fill(Intersect(hair, window), Solid(Shade(pal.ink, -0.1f)));
    // Collar lines give the silhouette a coat.
    c.Fill(
        Intersect(Path({center + vec2(-14, 26), center + vec2(0, 46), center + vec2(14, 26)}, 1.6f), window),
        Alpha(pal.paperLight, 0.7f));
    // The crown is not clipped to the window. Its top is 62.5 above center, which still fits the
    // window of half height 67 that DrawNoteBody passes.
    if (crown) {
        vec2 b = head + vec2(0, -20);
        Shape cr = Polygon({b + vec2(-22, 4), b + vec2(-24, -18), b + vec2(-12, -6), b + vec2(0, -24),
                            b + vec2(12, -6), b + vec2(24, -18), b + vec2(22, 4)});
        c.Fill(Grow(cr, 2.0f), Solid(pal.ink));
        // In the black look the crown takes palette greys instead of gold and red.
        c.Fill(cr, mono ? Linear(b + vec2(0, -24), b + vec2(0, 4), pal.accent, pal.inkSoft)
                        : Linear(b + vec2(0, -24), b + vec2(0, 4), Hex(0xFFF3A0), Hex(0xE0A010)));
        for (float x : {-24.0f, 0.0f, 24.0f})
            c.Fill(Circle(b + vec2(x, x == 0.0f ? -25.0f : -19.0f), 3.5f),
                   mono ? pal.paperLight : Hex(0xFF5A5A));
    }
}

void DrawNoteBody(Canvas& c, const MoneyKind& kind, const NotePalette& pal, int motif, bool mono) {
    const float W = kNoteWidth, H = kNoteHeight;
    Box frame{{4, 4}, {W - 4, H - 4}};
    Shape paper = RoundRect({W / 2, H / 2}, {W / 2 - 4, H / 2 - 4}, 14);
    c.Fill(
        paper,
        LinearStops(
            {0, 0}, {W, 0},
            {{0.0f, pal.paperMid}, {0.35f, pal.paperLight}, {0.7f, pal.paperLight}, {1.0f, pal.paperMid}}));
    c.Fill(paper, Radial({W * 0.62f, H * 0.5f}, W * 0.45f, Alpha(pal.paperLight, 0.5f),
                         Alpha(pal.paperLight, 0.0f)));
    // The value shifts the phase, so each denomination has its own line pattern.
    c.Fill(paper, Guilloche(pal.accent, 0.22f, float(kind.value) * 0.37f));

    // Frame: a thick outer rule, the motif band, a thin inner rule.
    Shape outer = RoundRect({W / 2, H / 2}, {W / 2 - 14, H / 2 - 14}, 10);
    c.Fill(Outline(outer, 2.2f), Solid(pal.ink));
    c.Fill(BorderBand(frame, 19.0f, motif), Solid(pal.accent));
    Shape inner = RoundRect({W / 2, H / 2}, {W / 2 - 28, H / 2 - 28}, 8);
    c.Fill(Outline(inner, 1.1f), Solid(pal.accent));
    // Corner rosettes hide the seams where the band turns.
    for (vec2 k : {vec2(23, 23), vec2(W - 23, 23), vec2(23, H - 23), vec2(W - 23, H - 23)}) {
        c.Fill(Circle(k, 9), Solid(pal.ink));
        c.Fill(Star(k, 7.5f, 3.5f, 8), Solid(pal.paperLight));
    }

    // Portrait medallion.
    vec2 m{148, H / 2};
    Shape medal = Ellipse(m, {60, 72});
    c.Soft(medal, 6, Alpha(pal.ink, 0.35f), {0, 3});
    // One bead every 10 degrees, on an ellipse 9 pixels outside the medallion (60 + 9 and 72 + 9).
    for (int i = 0; i < 36; ++i) {
        float a = float(i) / 36.0f * 2.0f * float(M_PI);
        c.Fill(Circle(m + vec2(std::cos(a) * 69.0f, std::sin(a) * 81.0f), 3.0f), Solid(pal.accent));
    }
    c.Fill(medal, Solid(pal.ink));
    // Five pixels smaller than the ink ellipse beneath, which leaves an ink rim of that width.
    Shape window = Ellipse(m, {55, 67});
    c.Fill(window, Radial(m + vec2(-10, -20), 80, pal.paperLight, pal.paperMid));
    c.Fill(window, Guilloche(pal.accent, 0.15f, 1.3f));
    DrawBust(c, m, pal, window, kind.value >= 500, mono);

    const Font& font = DefaultFont();
    // Bank line and value word.
    c.Fill(font.Text("MINTLINE BANK", {338, 52}, 14, 3.0f), Solid(pal.ink));
    c.Fill(font.Text(kind.word, {338, 176}, 13, 3.5f), Solid(pal.ink));
    // Seal.
    vec2 s{262, H / 2 + 2};
    c.Soft(Circle(s, 24), 4, Alpha(pal.ink, 0.3f), {0, 2});
    c.Fill(Star(s, 27, 22, 18), Solid(pal.accent));
    c.Fill(Circle(s, 19), Radial(s + vec2(-6, -6), 26, Shade(pal.accent, 0.35f), Shade(pal.accent, -0.2f)));
    c.Fill(Ring(s, 14, 1.4f), Solid(pal.paperLight));
    c.Fill(font.Text("M", s, 13), Solid(pal.paperLight));

    // Big value with an outline and a soft shadow so it reads from across the factory.
    std::string num = Numeral(kind.value);
    // Three digits need smaller type and a centre further left to stay inside the frame: 100 is
    // drawn at 56 around x 392, 20 at 76 around x 398.
    float size = num.size() >= 3 ? 56.0f : 76.0f;
    Shape big = font.Text(num, {num.size() >= 3 ? 392.0f : 398.0f, H / 2 + 2}, size, 1.0f);
    c.Soft(big, 5, Alpha(pal.ink, 0.45f), {2, 4});
    // The grown copy must lie between shadow and face; the part that sticks out is the outline.
    c.Fill(Grow(big, 4.5f), Solid(pal.ink));
    c.Fill(big, Linear({0, H / 2 - size / 2}, {0, H / 2 + size / 2}, pal.numeral,
                       Mix(pal.numeral, pal.paperMid, 0.55f)));
    // Corner values.
    c.Fill(font.Text(num, {54, 44}, 16), Solid(pal.ink));
    c.Fill(font.Text(num, {W - 56, H - 44}, 16), Solid(pal.ink));
    // Paper sheen and a thin darker rim so notes separate when stacked.
    c.Fill(paper, Linear({0, 0}, {0, H}, vec4(1, 1, 1, 0.12f), vec4(0, 0, 0, 0.08f)));
    c.Fill(Outline(paper, 1.0f), Alpha(pal.ink, 0.6f));
}

// Whole multiples of the angle make the curve close where atan2 jumps from pi to -pi. The three
// amplitudes add up to 0.26, so the factor stays within 0.74 to 1.26.
float Wobble(float a, uint32_t seed) {
    return 1.0f + 0.13f * std::sin(3 * a + RandRange(seed, 1, 0, 6.28f)) +
           0.08f * std::sin(5 * a + RandRange(seed, 2, 0, 6.28f)) +
           0.05f * std::sin(11 * a + RandRange(seed, 3, 0, 6.28f));
}

// The distance is measured against a radius that changes with direction. The box uses 1.3r because
// Wobble can push the edge out to 1.26r.
Shape Stain(vec2 c, float r, uint32_t seed) {
    return {[=](vec2 p) {
                vec2 d = p - c;
                float a = std::atan2(d.y, d.x);
                return glm::length(d) - r * Wobble(a, seed);
            },
            Box{c - vec2(r * 1.3f), c + vec2(r * 1.3f)}};
}

// Expects a fully painted note: it recolours what is there, adds dirt and tears the corner last,
// so that the tear also cuts through the stains.
void Spoil(Canvas& c, const MoneyKind& kind) {
    const float W = kNoteWidth, H = kNoteHeight;
    uint32_t seed = uint32_t(kind.value) * 7919U + 17U;
    // A sickly olive cast over the whole note, patchy rather than flat.
    c.Apply([&](vec2 p, vec4 px) {
        // Pixels outside the note stay untouched.
        if (px.a <= 0.0f) return px;
        float n = Fbm(p.x / 60.0f, p.y / 60.0f, seed);
        // Moves the colour 45 percent towards grey, then multiplies by a yellowish tint; the noise
        // chooses between a lighter and a darker one in patches.
        vec3 g = vec3(Grey(px));
        vec3 rgb =
            glm::mix(vec3(px), g, 0.45f) * glm::mix(vec3(0.93f, 0.86f, 0.62f), vec3(0.78f, 0.72f, 0.5f), n);
        return vec4(rgb, px.a);
    });
    Shape paper = RoundRect({W / 2, H / 2}, {W / 2 - 4, H / 2 - 4}, 14);
    for (int i = 0; i < 3; ++i) {
        // Separate index ranges (10, 20, 30 plus i) keep x, y and radius independent of each
        // other.
        vec2 at{RandRange(seed, 10 + i, 90, W - 90), RandRange(seed, 20 + i, 60, H - 60)};
        float r = RandRange(seed, 30 + i, 24, 44);
        Shape st = Intersect(Stain(at, r, seed + i), paper);
        c.Fill(st, Radial(at, r, Hex(0x8A5A2B, 0.18f), Hex(0x6B3E17, 0.38f)));
        // Same centre, radius and seed as the fill, so the dried rim follows the stain's edge
        // exactly.
        c.Fill(Intersect(Outline(Stain(at, r, seed + i), 1.8f), paper), Hex(0x5A3210, 0.55f));
    }
    // Ink smudge and a fold crease.
    c.Soft(Intersect(Capsule({W * 0.55f, H * 0.72f}, {W * 0.8f, H * 0.6f}, 7), paper), 7,
           Hex(0x1E1A14, 0.35f));
    c.Fill(Intersect(Path({{W * 0.42f, 4}, {W * 0.45f, H * 0.5f}, {W * 0.43f, H - 4}}, 1.2f), paper),
           Hex(0x3A2A18, 0.35f));
    // A white copy 2.5 pixels to the right of the dark line makes the crease look raised.
    c.Fill(Intersect(Move(Path({{W * 0.42f, 4}, {W * 0.45f, H * 0.5f}, {W * 0.43f, H - 4}}, 1.0f), {2.5f, 0}),
                     paper),
           vec4(1, 1, 1, 0.35f));
    // Corner torn off.
    c.Apply([&](vec2 p, vec4 px) {
        // Measures how far a pixel lies beyond a diagonal tear, with a sine for ragged teeth. At
        // the very corner it is 60 + 46 - 40, give or take 2, so that pixel vanishes.
        float d = (p.x - (W - 60)) + (p.y - (H - 46)) - 2.0f * std::sin(p.x * 0.9f) - 40.0f;
        // Alpha falls to zero within one unit past the tear, which gives a soft edge; the strip 3
        // wide before it is darkened like torn paper.
        if (d > 0.0f) return vec4(vec3(px), px.a * std::clamp(1.0f - d, 0.0f, 1.0f));
        if (d > -3.0f) return vec4(vec3(px) * 0.7f, px.a);
        return px;
    });
}

}  // namespace

Image DrawNote(const MoneyKind& kind, NoteLook look) {
    Canvas c(kNoteWidth, kNoteHeight, 2);
    int motif = 0;
    // The motif is found by id; a kind that is not in the list keeps motif 0.
    for (size_t i = 0; i < MoneyKinds().size(); ++i)
        if (MoneyKinds()[i].id == kind.id) motif = int(i);
    bool mono = look == NoteLook::Black;
    // A bad note starts as an ordinary coloured one; the damage comes afterwards.
    DrawNoteBody(c, kind, PaletteFor(kind, mono ? NoteLook::Black : NoteLook::Colored), motif, mono);
    if (look == NoteLook::Bad) Spoil(c, kind);
    return c.Resolve();
}

Image DrawNoteEdge() {
    const int W = 256, H = 64;
    Canvas c(W, H, 1);
    // Stacked sheet edges: alternating light paper and darker gaps, each sheet slightly wavy.
    c.Apply([](vec2 p, vec4) {
        // Sheets are 3 pixels thick, and the row number shifts the wave's phase so that neighbours
        // do not bend in step.
        float layer = p.y / 3.0f + 0.6f * std::sin(p.x * 0.05f + std::floor(p.y / 3.0f) * 1.7f);
        float f = layer - std::floor(layer);
        // Zero in the middle of a sheet; darkening starts 0.32 from the middle and is full at
        // 0.445.
        float gap = std::clamp((std::abs(f - 0.5f) - 0.32f) * 8.0f, 0.0f, 1.0f);
        // The row number as y gives each sheet its own paper tone, which drifts slowly along x.
        float n = ValueNoise(p.x * 0.08f, std::floor(p.y / 3.0f), 5);
        vec3 paper = glm::mix(vec3(0.96f, 0.95f, 0.88f), vec3(0.86f, 0.88f, 0.8f), n);
        vec3 rgb = glm::mix(paper, vec3(0.55f, 0.6f, 0.52f), gap * 0.8f);
        // Darkens the top and bottom of the bundle to 0.9. The 64 is the image height and must
        // follow H.
        float shade = 0.9f + 0.1f * std::sin(p.y / 64.0f * float(M_PI));
        return vec4(rgb * shade, 1.0f);
    });
    // Paper band around the middle of the bundle.
    Shape band = RoundRect({W / 2.0f, H / 2.0f}, {36, H / 2.0f + 2}, 0);
    c.Fill(band, Linear({W / 2.0f - 36, 0}, {W / 2.0f + 36, 0}, Hex(0xD9A441), Hex(0xB07A22)));
    c.Fill(RoundRect({W / 2.0f, H / 2.0f}, {36, 3}, 0), Hex(0xFFF0C8, 0.6f));
    c.Fill(Outline(band, 1.0f), Hex(0x7A5010, 0.7f));
    return c.Resolve();
}

}  // namespace art
