/*
 * Paints or builds small reusable drawings. Functions that take a Canvas paint at once, back to
 * front, so the order of their fills matters; the others return a Shape and leave colour and
 * effects to the caller. Offsets are mostly fractions of the one size passed in, so a drawing
 * keeps its proportions at any scale, and y points down.
 */
#include "Glyphs.h"

#include <cmath>

#include "Font.h"

namespace art {

void MiniNote(Canvas& c, vec2 center, float w, float angle, vec4 color) {
    float h = w * 0.46f;
    Shape body = RoundRect(center, {w / 2, h / 2}, h * 0.12f, angle);
    c.Soft(body, w * 0.04f, vec4(0.05f, 0.1f, 0.1f, 0.3f), {0, w * 0.04f});
    c.Fill(Grow(body, w * 0.02f), Shade(color, -0.45f));
    // The gradient runs straight down whatever the angle, so turned notes still look lit from
    // above.
    c.Fill(body, Linear(center - vec2(0, h / 2), center + vec2(0, h / 2), Shade(color, 0.35f),
                        Shade(color, 0.05f)));
    // Turns an offset from the note's own axes into canvas axes, so the side dots follow the
    // note's angle.
    auto R = [&](vec2 v) {
        float cs = std::cos(angle), sn = std::sin(angle);
        return center + vec2(cs * v.x - sn * v.y, sn * v.x + cs * v.y);
    };
    c.Fill(Outline(RoundRect(center, {w / 2 - w * 0.07f, h / 2 - w * 0.07f}, h * 0.08f, angle), w * 0.01f),
           Shade(color, -0.35f));
    c.Fill(Circle(R({0, 0}), h * 0.3f), Shade(color, -0.25f));
    c.Fill(Circle(R({0, 0}), h * 0.22f), Shade(color, 0.45f));
    c.Fill(Circle(R({-w * 0.33f, 0}), h * 0.1f), Shade(color, -0.25f));
    c.Fill(Circle(R({w * 0.33f, 0}), h * 0.1f), Shade(color, -0.25f));
}

void CoinGlyph(Canvas& c, vec2 center, float r) {
    c.Soft(Circle(center, r), r * 0.12f, vec4(0.2f, 0.1f, 0.0f, 0.35f), {0, r * 0.12f});
    // The darker disc sits a tenth of the radius lower, and the crescent left showing below the
    // face reads as thickness.
    c.Fill(Circle(center + vec2(0, r * 0.1f), r), Hex(0xC77F00));
    c.Fill(Circle(center, r), Linear(center - vec2(0, r), center + vec2(0, r), Hex(0xFFE270), Hex(0xF0A800)));
    c.Fill(Ring(center, r * 0.8f, r * 0.07f), Hex(0xD48E00));
    c.Fill(Circle(center, r * 0.72f),
           Linear(center - vec2(0, r), center + vec2(0, r), Hex(0xFFD240), Hex(0xFFEA8A)));
    Shape mark = DefaultFont().Text("$", center + vec2(0, r * 0.02f), r * 0.8f);
    // A dark copy slightly lower under the light one gives the embossed look. Without a font both
    // fills draw nothing and the coin stays blank.
    c.Fill(Move(mark, {0, r * 0.05f}), Hex(0xB06A00));
    c.Fill(mark, Hex(0xFFF4C0));
    // Subtracting an equal circle shifted down and right leaves a thin highlight at the upper
    // left.
    c.Fill(Subtract(Circle(center + vec2(-r * 0.3f, -r * 0.35f), r * 0.28f),
                    Circle(center + vec2(-r * 0.2f, -r * 0.22f), r * 0.28f)),
           vec4(1, 1, 1, 0.7f));
}

Shape CheckMark(vec2 c, float s, float t) {
    return Path({c + vec2(-0.42f, 0.02f) * s, c + vec2(-0.12f, 0.32f) * s, c + vec2(0.45f, -0.3f) * s}, t);
}

Shape CrossMark(vec2 c, float s, float t) {
    return Union(Capsule(c + vec2(-0.35f, -0.35f) * s, c + vec2(0.35f, 0.35f) * s, t),
                 Capsule(c + vec2(0.35f, -0.35f) * s, c + vec2(-0.35f, 0.35f) * s, t));
}

Shape Padlock(vec2 c, float s) {
    Shape body = RoundRect(c + vec2(0, s * 0.16f), {s * 0.38f, s * 0.3f}, s * 0.09f);
    // The clip box reaches from 0.6s above c down to c, keeping the ring's upper part; the cut
    // ends are hidden in the body, whose top is 0.14s above c.
    Shape shackle = Intersect(Ring(c + vec2(0, -s * 0.14f), s * 0.22f, s * 0.1f),
                              RoundRect(c + vec2(0, -s * 0.3f), {s, s * 0.3f}, 0));
    Shape legs = Union(RoundRect(c + vec2(-s * 0.22f, -s * 0.08f), {s * 0.05f, s * 0.08f}, 0),
                       RoundRect(c + vec2(s * 0.22f, -s * 0.08f), {s * 0.05f, s * 0.08f}, 0));
    Shape hole = Union(Circle(c + vec2(0, s * 0.1f), s * 0.07f),
                       Capsule(c + vec2(0, s * 0.12f), c + vec2(0, s * 0.26f), s * 0.03f));
    return Subtract(Union({body, shackle, legs}), hole);
}

Shape Gear(vec2 c, float r, int teeth) {
    std::vector<Shape> parts{Circle(c, r * 0.78f)};
    for (int i = 0; i < teeth; ++i) {
        float a = float(i) / float(teeth) * 2.0f * float(M_PI);
        // A tooth reaches from 0.62r to 1.02r, so its root is sunk in the 0.78r disc and no gap
        // shows. Turning it by the same angle points it outward.
        parts.push_back(
            RoundRect(c + vec2(std::cos(a), std::sin(a)) * r * 0.82f, {r * 0.2f, r * 0.14f}, r * 0.05f, a));
    }
    return Subtract(Union(parts), Circle(c, r * 0.34f));
}

// The lid's lower edge is 0.07s below the box's top edge, so the two merge into one silhouette.
Shape GiftBox(vec2 c, float s) {
    Shape box = RoundRect(c + vec2(0, s * 0.15f), {s * 0.4f, s * 0.3f}, s * 0.05f);
    Shape lid = RoundRect(c + vec2(0, -s * 0.18f), {s * 0.46f, s * 0.1f}, s * 0.05f);
    return Union(box, lid);
}

void Tile(Canvas& c, vec2 center, float half, vec4 color, float radius) {
    c.Glossy(RoundRect(center, vec2(half), radius), color, half * 0.08f);
}

}  // namespace art
