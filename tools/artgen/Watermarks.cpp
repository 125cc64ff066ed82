/*
 * Builds emblems out of combined shapes and turns each design number into the sprites for one
 * level. DrawWatermarks drives the work: Picture paints the emblem on a decorated card, which is
 * cropped into horizontal strips and then stored whole, and Overlay paints the same emblem in
 * white on a smaller canvas. Both get their shape from Emblem, so the puzzle and the mark on the
 * notes always match. Nothing is kept between calls, and the result depends on the design number
 * alone.
 */
#include <cmath>

#include "Art.h"
#include "Font.h"

// Watermark designs: a full picture "fligran_k", its horizontal strips "fligran_k_pieceR" for the
// sliding puzzle, and "money_fligran_k", the pale overlay that notes of the level carry.
namespace art {

// Even designs are cut into 4 strips, odd ones into 3. DrawWatermarks takes both the strip height
// and the set of piece names from this, so a change here alters which sprites exist.
int WatermarkStrips(int k) {
    return k % 2 == 0 ? 4 : 3;
}

namespace {

// Side of the square picture in pixels. It has to stay divisible by each strip count (360 / 4 =
// 90, 360 / 3 = 120), or the crops would leave out the bottom rows.
constexpr int kPicture = 360;

/// Design k centred on c with unit size s (about the emblem's radius).
Shape Emblem(int k, vec2 c, float s) {
    // Maps emblem units to canvas pixels, with y growing downward: for c = (180, 180) and s = 112,
    // P(0, -0.5f) is (180, 124). Plain lengths such as radii don't pass through P and must be
    // multiplied by s themselves.
    auto P = [&](float x, float y) { return c + vec2(x, y) * s; };
    // The remainder lets a k past the last design wrap round to the first ones. A new case is
    // reached only if kWatermarkDesigns is larger than its number.
    switch (k % kWatermarkDesigns) {
        case 0: {  // star
            Shape star = Grow(Star(c, s, s * 0.46f, 5), s * 0.06f);
            return Subtract(star, Outline(Grow(Star(c, s * 0.55f, s * 0.26f, 5), s * 0.02f), s * 0.035f));
        }
        case 1: {  // crown
            Shape top = Polygon({P(-0.85f, 0.35f), P(-0.95f, -0.55f), P(-0.45f, -0.1f), P(0, -0.8f),
                                 P(0.45f, -0.1f), P(0.95f, -0.55f), P(0.85f, 0.35f)});
            Shape band = RoundRect(P(0, 0.52f), vec2(0.88f, 0.16f) * s, s * 0.06f);
            Shape jewels = Union({Circle(P(-0.95f, -0.62f), s * 0.11f), Circle(P(0, -0.88f), s * 0.12f),
                                  Circle(P(0.95f, -0.62f), s * 0.11f)});
            Shape holes = Union({Circle(P(0, 0.52f), s * 0.07f), Circle(P(-0.5f, 0.52f), s * 0.06f),
                                 Circle(P(0.5f, 0.52f), s * 0.06f), Circle(P(0, -0.05f), s * 0.13f)});
            // The holes come off after the union, so they pierce the band and the body alike.
            return Subtract(Union({Grow(top, s * 0.03f), band, jewels}), holes);
        }
        case 2: {  // key
            Shape head = Ring(P(0, -0.5f), s * 0.36f, s * 0.2f);
            Shape shaft = Capsule(P(0, -0.15f), P(0, 0.9f), s * 0.1f);
            Shape teeth = Union(RoundRect(P(0.22f, 0.62f), vec2(0.18f, 0.07f) * s, s * 0.03f),
                                RoundRect(P(0.26f, 0.84f), vec2(0.22f, 0.08f) * s, s * 0.03f));
            Shape bow = Circle(P(0, -0.5f), s * 0.12f);
            return Union({head, shaft, teeth, bow});
        }
        case 3: {  // anchor
            Shape ring = Ring(P(0, -0.75f), s * 0.15f, s * 0.08f);
            Shape shaft = Capsule(P(0, -0.58f), P(0, 0.82f), s * 0.09f);
            Shape bar = Capsule(P(-0.42f, -0.35f), P(0.42f, -0.35f), s * 0.08f);
            // The arc ends lie at about (±0.70, 0.36) in emblem units, inside the two tip
            // triangles, so arc and tips join. Changing the radius or the angles means moving the
            // tips too.
            Shape arc = Arc(c + vec2(0, s * 0.1f), s * 0.75f, 0.35f, float(M_PI) - 0.35f, s * 0.08f);
            Shape tips = Union(Triangle(P(0.62f, 0.2f), P(0.95f, 0.35f), P(0.78f, 0.6f)),
                               Triangle(P(-0.62f, 0.2f), P(-0.95f, 0.35f), P(-0.78f, 0.6f)));
            return Union({ring, shaft, bar, arc, Grow(tips, s * 0.03f)});
        }
        case 4: {  // leaf
            // The overlap of two circles of radius 1.1 set 0.55 either side of the centre is a
            // pointed leaf, 0.55 to each side and about 0.95 up and down. Each part is laid out
            // upright and turned by the same 0.6 radians about c, which keeps them aligned.
            Shape leaf =
                Rotate(Intersect(Circle(P(-0.55f, 0), s * 1.1f), Circle(P(0.55f, 0), s * 1.1f)), c, 0.6f);
            Shape vein = Rotate(Capsule(P(0, -0.85f), P(0, 0.85f), s * 0.035f), c, 0.6f);
            std::vector<Shape> side;
            for (int i = -2; i <= 2; ++i) {
                float y = float(i) * 0.3f;
                side.push_back(Rotate(Capsule(P(0, y), P(-0.3f, y - 0.25f), s * 0.025f), c, 0.6f));
                side.push_back(Rotate(Capsule(P(0, y), P(0.3f, y - 0.25f), s * 0.025f), c, 0.6f));
            }
            Shape stem = Rotate(Capsule(P(0, 0.8f), P(0, 1.05f), s * 0.05f), c, 0.6f);
            // The stem is added after the veins are cut, so no cut can run into it.
            return Union(Subtract(leaf, Union(vein, Union(side))), stem);
        }
        case 5: {  // bell
            // The dome's radius equals half the skirt's top width, and both sit at y = -0.3, so
            // the sides meet without a step before the smooth union rounds the join.
            Shape dome = Circle(P(0, -0.3f), s * 0.45f);
            Shape skirt = Polygon({P(-0.45f, -0.3f), P(0.45f, -0.3f), P(0.72f, 0.55f), P(-0.72f, 0.55f)});
            Shape rim = Capsule(P(-0.78f, 0.58f), P(0.78f, 0.58f), s * 0.1f);
            Shape clapper = Circle(P(0, 0.82f), s * 0.14f);
            Shape loop = Ring(P(0, -0.86f), s * 0.12f, s * 0.07f);
            Shape band = Capsule(P(-0.5f, 0.25f), P(0.5f, 0.25f), s * 0.03f);
            return Subtract(Union({SmoothUnion(dome, skirt, s * 0.15f), rim, clapper, loop}), band);
        }
        case 6: {  // shield with a monogram
            Shape shield =
                Polygon({P(-0.8f, -0.85f), P(0.8f, -0.85f), P(0.8f, 0.1f), P(0, 0.95f), P(-0.8f, 0.1f)});
            Shape inner = Outline(Grow(Polygon({P(-0.62f, -0.68f), P(0.62f, -0.68f), P(0.62f, 0.05f),
                                                P(0, 0.72f), P(-0.62f, 0.05f)}),
                                       0),
                                  s * 0.03f);
            Shape letter = DefaultFont().Text("M", P(0, -0.08f), s * 0.7f);
            return Subtract(Grow(shield, s * 0.06f), Union(inner, letter));
        }
        default: {  // sun
            // Rays start at 0.58 while the disc ends at 0.5, which leaves a gap between them. The
            // vector n is d turned a quarter circle and spreads the base of each ray.
            std::vector<Shape> rays{Circle(c, s * 0.5f)};
            for (int i = 0; i < 12; ++i) {
                float a = float(i) / 12.0f * 2.0f * float(M_PI);
                vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
                rays.push_back(Triangle(c + d * s * 0.58f + n * s * 0.14f, c + d * s * 1.0f,
                                        c + d * s * 0.58f - n * s * 0.14f));
            }
            return Subtract(Union(rays), Union(Ring(c, s * 0.34f, s * 0.05f), Circle(c, s * 0.12f)));
        }
    }
}

Image Picture(int k) {
    Canvas cv(kPicture, kPicture, 2);
    const vec2 c(kPicture / 2.0f);
    // Strips tile the whole square, so the card is square-cornered: a row never shows a gap.
    Shape card = RoundRect(c, vec2(kPicture / 2.0f), 0);
    cv.Fill(card, Radial(c, kPicture * 0.75f, Hex(0xFFFBEF), Hex(0xEADFC2)));
    cv.Fill(card, [](vec2 p) {
        // Six spiral arms: the angle is multiplied by a whole number, so the jump of atan2 from pi
        // to -pi shifts the sine by full turns and leaves no seam. The 180 is half of kPicture and
        // must follow it.
        float a = std::sin(glm::length(p - vec2(180)) * 0.22f + std::atan2(p.y - 180, p.x - 180) * 6.0f);
        // Only values near a zero of the sine are drawn: opacity is 0.22 at a = 0, 0.11 at 0.125
        // and nothing from 0.25 on, which gives thin lines with soft sides.
        return Hex(0xC8B68A, 0.22f * std::max(0.0f, 1.0f - std::abs(a) * 4.0f));
    });
    cv.Fill(Outline(RoundRect(c, vec2(kPicture / 2.0f - 12), 18), 2.5f), Hex(0xB59A62));
    cv.Fill(Outline(RoundRect(c, vec2(kPicture / 2.0f - 20), 14), 1.0f), Hex(0xB59A62));
    for (int i = 0; i < 48; ++i) {
        float a = float(i) / 48.0f * 2.0f * float(M_PI);
        cv.Fill(Circle(c + vec2(std::cos(a), std::sin(a)) * 150.0f, 3.2f), Hex(0xC9AE74));
    }
    Shape e = Emblem(k, c, 112);
    // Painted from back to front: shadow, dark rim 3 wider than the emblem, gradient face,
    // highlight. Another order would bury the face under the rim.
    cv.Soft(e, 8, Hex(0x0B2A3A, 0.35f), {0, 5});
    cv.Fill(Grow(e, 3), Hex(0x0E3045));
    cv.Fill(e, Linear(c - vec2(0, 120), c + vec2(0, 120), Hex(0x3FA3B8), Hex(0x1D5E82)));
    // Taking away a copy shifted 10 down leaves only slivers along the upper edges, which read as
    // light from above.
    cv.Fill(Subtract(Grow(e, -4), Move(e, {0, 10})), Hex(0xFFFFFF, 0.35f));
    return cv.Resolve();
}

Image Overlay(int k) {
    const int S = 256;
    Canvas cv(S, S, 2);
    const vec2 c(S / 2.0f);
    Shape e = Emblem(k, c, 92);
    // Soft-edged like a watermark held to the light, yet strong enough to read on a note seen
    // from the cutter's camera; the note tints it.
    cv.Soft(e, 10, vec4(1, 1, 1, 0.45f));
    cv.Fill(e, vec4(1, 1, 1, 0.72f));
    cv.Fill(Outline(e, 2.5f), vec4(1, 1, 1, 0.95f));
    // At radius 118 the ring surrounds the emblem and still fits within the 128 from centre to
    // canvas edge.
    cv.Fill(Ring(c, 118, 5), vec4(1, 1, 1, 0.7f));
    return cv.Resolve();
}

}  // namespace

std::vector<SpriteArt> DrawWatermarks(int k) {
    std::vector<SpriteArt> out;
    std::string id = std::to_string(k);
    Image full = Picture(k);
    int strips = WatermarkStrips(k), h = kPicture / strips;
    for (int r = 0; r < strips; ++r)
        out.push_back({"fligran_" + id + "_piece" + std::to_string(r), full.Crop(0, r * h, kPicture, h),
                       vec2(0.5f), vec4(0.0f)});
    // The full picture is moved away here, so the strips have to be cropped before this.
    out.push_back({"fligran_" + id, std::move(full), vec2(0.5f), vec4(0.0f)});
    out.push_back({"money_fligran_" + id, Overlay(k), vec2(0.5f), vec4(0.0f)});
    return out;
}

}  // namespace art
