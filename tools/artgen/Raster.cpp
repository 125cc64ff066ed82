/*
 * Builds 2D shapes as signed distance functions with bounding boxes and paints them onto a
 * supersampled float canvas, which is averaged down to 8-bit RGBA at the end. Combinators such as
 * Union or Move capture their inputs by value and wrap them in a new function, so a finished Shape
 * is a tree of closures evaluated at each sample. Fill and Soft both go through Coverage, which
 * turns distance into opacity and blends the paint over what is already there, so layers must be
 * drawn back to front. Samples stay premultiplied until Resolve reads them.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// e0 and e1 must differ, because their gap is the divisor.
float SmoothStep(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// Needs at least one point, since the box is seeded from the first.
Box PointsBox(const std::vector<vec2>& pts) {
    Box b{pts.front(), pts.front()};
    for (const vec2& p : pts) b = b.Union({p, p});
    return b;
}

// Projects p onto the segment and clamps h, so points beyond an end measure to that end. For a
// (0,0), b (10,0), p (13,4), h is 1.3 clamped to 1 and the distance is 5. The 1e-9 floor turns a
// zero-length segment into a plain point distance.
float SegmentDistance(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = Clamp01(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f));
    return glm::length(pa - ba * h);
}

// With y growing downwards, a positive angle turns clockwise on screen.
vec2 Rot(vec2 v, float a) {
    float c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

vec4 Hex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
}
vec4 Mix(vec4 a, vec4 b, float t) {
    return a + (b - a) * t;
}
vec4 Shade(vec4 c, float f) {
    vec3 target = f < 0.0f ? vec3(0.0f) : vec3(1.0f);
    vec3 rgb = glm::mix(vec3(c), target, std::abs(f));
    return {rgb, c.a};
}
vec4 Alpha(vec4 c, float a) {
    return {c.r, c.g, c.b, a};
}
vec4 Grey(vec4 c) {
    float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return {l, l, l, c.a};
}

Shape Circle(vec2 c, float r) {
    return {[=](vec2 p) { return glm::length(p - c) - r; }, Box{c - vec2(r), c + vec2(r)}};
}

// An estimate of the distance, exact in sign but only roughly Euclidean away from the axes. With
// radii (20,10) and a point 30 right of the centre, k0 is 1.5 and k1 is 0.075, giving 10. At the
// centre k1 is zero, so the smaller radius is returned instead of dividing.
Shape Ellipse(vec2 c, vec2 r) {
    return {[=](vec2 p) {
                vec2 q = p - c;
                float k0 = glm::length(q / r);
                float k1 = glm::length(q / (r * r));
                return k1 < 1e-6f ? -std::min(r.x, r.y) : k0 * (k0 - 1.0f) / k1;
            },
            Box{c - r, c + r}};
}

Shape RoundRect(vec2 c, vec2 half, float radius, float angle) {
    radius = std::min(radius, std::min(half.x, half.y));
    // A turned box reaches at most length(half) from its centre, so growing by this much covers
    // each angle. For half (30,40) that is 50 - 30 = 20.
    float ext = angle == 0.0f ? 0.0f : glm::length(half) - std::min(half.x, half.y);
    return {[=](vec2 p) {
                // The point is turned back into the box's own frame and folded into one quadrant
                // by abs. q is then measured from the centre of the corner circle.
                vec2 q = glm::abs(Rot(p - c, -angle)) - half + vec2(radius);
                return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
            },
            Box{c - half, c + half}.Grow(ext)};
}

Shape Capsule(vec2 a, vec2 b, float r) {
    return {[=](vec2 p) { return SegmentDistance(p, a, b) - r; },
            Box{glm::min(a, b), glm::max(a, b)}.Grow(r)};
}

Shape Polygon(std::vector<vec2> v) {
    // Must be taken before v is moved into the closure, which leaves it unspecified. Neighbouring
    // vertices, the last and first included, must differ, since each edge's squared length is a
    // divisor.
    Box box = PointsBox(v);
    return {[v = std::move(v)](vec2 p) {
                // Squared distances are compared throughout, so a single square root at the end is
                // enough.
                float d = glm::dot(p - v[0], p - v[0]);
                float s = 1.0f;
                for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
                    vec2 e = v[j] - v[i], w = p - v[i];
                    vec2 b = w - e * Clamp01(glm::dot(w, e) / glm::dot(e, e));
                    d = std::min(d, glm::dot(b, b));
                    // Each edge that crosses the horizontal line through p on one side flips the
                    // sign, which makes winding direction irrelevant. One comparison includes the
                    // endpoint and the other excludes it, so a vertex shared by two edges is not
                    // counted twice.
                    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            box};
}

Shape Star(vec2 c, float outer, float inner, int n, float angle) {
    std::vector<vec2> pts;
    for (int i = 0; i < n * 2; ++i) {
        // Subtracting a quarter turn puts the first outer point straight up at angle 0. With n = 5
        // the ten vertices lie 36 degrees apart.
        float a = angle - float(M_PI) / 2.0f + float(i) * float(M_PI) / float(n);
        float r = (i % 2 == 0) ? outer : inner;
        pts.push_back(c + vec2(std::cos(a), std::sin(a)) * r);
    }
    return Polygon(std::move(pts));
}

Shape Ring(vec2 c, float r, float width) {
    return {[=](vec2 p) { return std::abs(glm::length(p - c) - r) - width * 0.5f; },
            Box{c - vec2(r), c + vec2(r)}.Grow(width)};
}

Shape Triangle(vec2 a, vec2 b, vec2 c) {
    return Polygon({a, b, c});
}

Shape Path(std::vector<vec2> pts, float hw) {
    Box box = PointsBox(pts).Grow(hw);
    return {[pts = std::move(pts), hw](vec2 p) {
                // A single point has no segments, so the distance stays huge and nothing is drawn.
                // An empty list is not allowed, because PointsBox reads the first point.
                float d = 1e9f;
                for (size_t i = 0; i + 1 < pts.size(); ++i)
                    d = std::min(d, SegmentDistance(p, pts[i], pts[i + 1]));
                return d - hw;
            },
            box};
}

Shape Arc(vec2 c, float r, float a0, float a1, float hw) {
    std::vector<vec2> pts;
    // Aims at chords about 6 pixels long, with at least 8. A half circle of radius 60 is 188.5
    // long and gets 31 steps.
    int steps = std::max(8, int(std::abs(a1 - a0) * r / 6.0f));
    for (int i = 0; i <= steps; ++i) {
        float a = a0 + (a1 - a0) * float(i) / float(steps);
        pts.push_back(c + vec2(std::cos(a), std::sin(a)) * r);
    }
    return Path(std::move(pts), hw);
}

Shape Union(const Shape& a, const Shape& b) {
    return {[a, b](vec2 p) { return std::min(a.sd(p), b.sd(p)); }, a.box.Union(b.box)};
}

// The list must not be empty, as the box starts from its first shape.
Shape Union(std::vector<Shape> shapes) {
    Box box = shapes.front().box;
    for (const Shape& s : shapes) box = box.Union(s.box);
    return {[shapes = std::move(shapes)](vec2 p) {
                float d = 1e9f;
                for (const Shape& s : shapes) d = std::min(d, s.sd(p));
                return d;
            },
            box};
}

// Near where both distances are similar, the result dips below either, which rounds the joint.
// With k = 8 and both distances 2, h is 0.5 and the result is 2 - 8 * 0.25 = 0, so the edge moves
// out to that point. The box grows by k to hold this bulge, and k must be positive.
Shape SmoothUnion(const Shape& a, const Shape& b, float k) {
    return {[a, b, k](vec2 p) {
                float d1 = a.sd(p), d2 = b.sd(p);
                float h = Clamp01(0.5f + 0.5f * (d2 - d1) / k);
                return glm::mix(d2, d1, h) - k * h * (1.0f - h);
            },
            a.box.Union(b.box).Grow(k)};
}

Shape Subtract(const Shape& a, const Shape& b) {
    return {[a, b](vec2 p) { return std::max(a.sd(p), -b.sd(p)); }, a.box};
}

// Boxes that do not overlap give lo above hi, which leaves the pixel loops little or nothing to
// visit.
Shape Intersect(const Shape& a, const Shape& b) {
    return {[a, b](vec2 p) { return std::max(a.sd(p), b.sd(p)); }, a.box.Intersect(b.box)};
}

Shape Grow(const Shape& s, float d) {
    return {[s, d](vec2 p) { return s.sd(p) - d; }, s.box.Grow(std::max(d, 0.0f))};
}

Shape Outline(const Shape& s, float hw) {
    return {[s, hw](vec2 p) { return std::abs(s.sd(p)) - hw; }, s.box.Grow(hw)};
}

Shape Move(const Shape& s, vec2 by) {
    return {[s, by](vec2 p) { return s.sd(p - by); }, Box{s.box.lo + by, s.box.hi + by}};
}

Shape Rotate(const Shape& s, vec2 pivot, float angle) {
    vec2 corners[4] = {s.box.lo, {s.box.hi.x, s.box.lo.y}, s.box.hi, {s.box.lo.x, s.box.hi.y}};
    // Starts inside out so that the first corner replaces both limits. The result bounds the
    // turned box rather than the shape, so repeated rotations loosen it.
    Box box{vec2(1e9f), vec2(-1e9f)};
    for (vec2 c : corners) {
        vec2 q = pivot + Rot(c - pivot, angle);
        box = box.Union({q, q});
    }
    return {[s, pivot, angle](vec2 p) { return s.sd(pivot + Rot(p - pivot, -angle)); }, box};
}

// The point is shrunk towards the pivot and the distance multiplied back, which keeps it in canvas
// pixels for antialiasing. For a circle of radius 10 at the pivot, f = 2 and a point 26 away, that
// is (13 - 10) * 2 = 6. f must be positive.
Shape Scale(const Shape& s, vec2 pivot, float f) {
    return {[s, pivot, f](vec2 p) { return s.sd(pivot + (p - pivot) / f) * f; },
            Box{pivot + (s.box.lo - pivot) * f, pivot + (s.box.hi - pivot) * f}};
}

Paint Solid(vec4 c) {
    return [c](vec2) { return c; };
}

Paint Linear(vec2 p0, vec2 p1, vec4 c0, vec4 c1) {
    vec2 d = p1 - p0;
    float len2 = std::max(glm::dot(d, d), 1e-6f);
    return [=](vec2 p) { return Mix(c0, c1, Clamp01(glm::dot(p - p0, d) / len2)); };
}

// Stops must be non-empty and in ascending order. Outside their range the end colours hold, and
// between two stops the blend is eased: with stops at 0.2 and 0.6, t = 0.3 gives u = 0.25 and a
// mix of about 0.16.
Paint LinearStops(vec2 p0, vec2 p1, std::vector<std::pair<float, vec4>> stops) {
    vec2 d = p1 - p0;
    float len2 = std::max(glm::dot(d, d), 1e-6f);
    return [=](vec2 p) {
        float t = Clamp01(glm::dot(p - p0, d) / len2);
        if (t <= stops.front().first) return stops.front().second;
        for (size_t i = 1; i < stops.size(); ++i)
            if (t <= stops[i].first) {
                float u = (t - stops[i - 1].first) / std::max(stops[i].first - stops[i - 1].first, 1e-6f);
                return Mix(stops[i - 1].second, stops[i].second, SmoothStep(0.0f, 1.0f, u));
            }
        return stops.back().second;
    };
}

Paint Radial(vec2 c, float r, vec4 inner, vec4 outer) {
    return [=](vec2 p) { return Mix(inner, outer, Clamp01(glm::length(p - c) / r)); };
}

Paint VerticalBox(const Box& b, vec4 top, vec4 bottom) {
    return Linear({0, b.lo.y}, {0, b.hi.y}, top, bottom);
}

// The rectangle is not clipped, so it must lie wholly inside the image.
Image Image::Crop(int x, int y, int w, int h) const {
    Image out(w, h);
    for (int j = 0; j < h; ++j) std::copy_n(at(x, y + j), size_t(w) * 4, out.at(0, j));
    return out;
}

// Overwrites the target, alpha included, without blending. src must fit at the given position.
void Image::Blit(const Image& src, int x, int y) {
    for (int j = 0; j < src.height; ++j) std::copy_n(src.at(0, j), size_t(src.width) * 4, at(x, y + j));
}

Canvas::Canvas(int w, int h, int ss) : _w(w), _h(h), _ss(ss), _px(size_t(w) * ss * h * ss, vec4(0.0f)) {}

// The box is in logical pixels, padded by two samples and clamped to the surface. f receives each
// sample's centre: at _ss 2, sample 3 sits at 3.5 / 2 = 1.75.
void Canvas::Each(const Box& box, const std::function<void(vec2, vec4&)>& f) {
    int W = _w * _ss, H = _h * _ss;
    int x0 = std::max(0, int(std::floor(box.lo.x * _ss)) - 2),
        y0 = std::max(0, int(std::floor(box.lo.y * _ss)) - 2);
    int x1 = std::min(W, int(std::ceil(box.hi.x * _ss)) + 2),
        y1 = std::min(H, int(std::ceil(box.hi.y * _ss)) + 2);
    float inv = 1.0f / float(_ss);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            f(vec2((float(x) + 0.5f) * inv, (float(y) + 0.5f) * inv), _px[size_t(y) * W + x]);
}

// inner is the distance below which a sample is fully covered and outer the one beyond which it is
// empty. They must agree with cover, because whole tiles are decided from them without calling it.
void Canvas::Coverage(const Box& box, const std::function<float(vec2)>& sd, float inner, float outer,
                      const std::function<float(float)>& cover, const Paint& paint, float opacity) {
    // Tiles whose centre is far enough from the edge are skipped or filled without touching the
    // distance per sample; the 1.5 allows for shapes whose distance is only roughly Euclidean.
    constexpr int T = 8;
    int W = _w * _ss, H = _h * _ss;
    int x0 = std::max(0, int(std::floor(box.lo.x * _ss)) - 2),
        y0 = std::max(0, int(std::floor(box.lo.y * _ss)) - 2);
    int x1 = std::min(W, int(std::ceil(box.hi.x * _ss)) + 2),
        y1 = std::min(H, int(std::ceil(box.hi.y * _ss)) + 2);
    float inv = 1.0f / float(_ss);
    // Half a tile's diagonal in logical pixels, with the margin applied: about 4.24 at _ss 2.
    float reach = 1.5f * float(T) * inv * 0.7072f;
    for (int ty = y0; ty < y1; ty += T)
        for (int tx = x0; tx < x1; tx += T) {
            int ex = std::min(tx + T, x1), ey = std::min(ty + T, y1);
            float dc = sd(vec2(float(tx + ex) * 0.5f, float(ty + ey) * 0.5f) * inv);
            if (dc - reach > outer) continue;
            bool full = dc + reach < inner;
            for (int y = ty; y < ey; ++y)
                for (int x = tx; x < ex; ++x) {
                    vec2 p((float(x) + 0.5f) * inv, (float(y) + 0.5f) * inv);
                    float cov = (full ? 1.0f : cover(sd(p))) * opacity;
                    if (cov <= 0.0f) continue;
                    vec4 c = paint(p);
                    float a = c.a * cov;
                    vec4& dst = _px[size_t(y) * W + x];
                    // Source-over on premultiplied values: the paint is straight, so its colour is
                    // multiplied by a here.
                    dst = vec4(vec3(c) * a, a) + dst * (1.0f - a);
                }
        }
}

// The edge ramp is one sample wide and centred on distance 0. At _ss 2, a distance of 0.1 gives
// 0.5 - 0.2 = 0.3 coverage.
void Canvas::Fill(const Shape& s, const Paint& paint, float opacity) {
    float ss = float(_ss), edge = 0.5f / ss;
    Coverage(
        s.box.Grow(1.0f), s.sd, -edge, edge, [ss](float d) { return Clamp01(0.5f - d * ss); }, paint,
        opacity);
}

// Coverage falls from 1 at blur inside the edge to 0 at blur outside, passing one half on the edge
// itself. blur must be positive, because the ramp divides by twice its value.
void Canvas::Soft(const Shape& s, float blur, vec4 c, vec2 offset) {
    Shape m = Move(s, offset);
    Coverage(
        m.box.Grow(blur + 1.0f), m.sd, -blur, blur,
        [blur](float d) { return 1.0f - SmoothStep(-blur, blur, d); }, Solid(c), 1.0f);
}

// f runs once per supersample, not once per output pixel. Empty samples reach it as transparent
// black, and its result is clamped before being premultiplied again.
void Canvas::Apply(const std::function<vec4(vec2, vec4)>& f) {
    Each(bounds(), [&](vec2 p, vec4& dst) {
        vec4 straight = dst.a > 0.0f ? vec4(vec3(dst) / dst.a, dst.a) : vec4(0.0f);
        vec4 r = f(p, straight);
        r.a = Clamp01(r.a);
        dst = vec4(glm::clamp(vec3(r), vec3(0.0f), vec3(1.0f)) * r.a, r.a);
    });
}

// Layers go shadow, lowered base, rim, body, then gloss. At depth 6 the shadow blurs by 8.4 and
// drops 6.6, and the body is inset by 1.8.
void Canvas::Glossy(const Shape& s, vec4 color, float depth, float shadow) {
    float h = s.box.hi.y - s.box.lo.y;
    if (shadow > 0.0f)
        Soft(s, depth * 1.4f, vec4(0.05f, 0.05f, 0.15f, 0.32f * shadow), vec2(0.0f, depth * 1.1f));
    Fill(Move(s, {0.0f, depth}), Solid(Shade(color, -0.38f)));
    Fill(s, Shade(color, -0.25f));
    Shape body = Grow(s, -std::max(1.5f, depth * 0.3f));
    Fill(body, VerticalBox(s.box, Shade(color, 0.22f), Shade(color, -0.06f)));
    // The gloss is limited to the top 48% of the box height, because the rectangle is centred at
    // 0.24h with that same half height.
    Shape cap = Intersect(Grow(s, -depth * 0.75f),
                          RoundRect({(s.box.lo.x + s.box.hi.x) * 0.5f, s.box.lo.y + h * 0.24f},
                                    {(s.box.hi.x - s.box.lo.x) * 0.5f, h * 0.24f}, h * 0.2f));
    Fill(cap,
         Linear({0, s.box.lo.y}, {0, s.box.lo.y + h * 0.5f}, vec4(1, 1, 1, 0.55f), vec4(1, 1, 1, 0.06f)));
}

void Canvas::Soft3D(const Shape& s, vec4 color, float outline) {
    float h = s.box.hi.y - s.box.lo.y;
    Soft(s, outline * 1.5f + 2.0f, vec4(0.05f, 0.05f, 0.2f, 0.3f), vec2(0.0f, outline * 1.2f + 1.0f));
    if (outline > 0.0f) Fill(Grow(s, outline), Shade(color, -0.5f));
    Fill(s, VerticalBox(s.box, Shade(color, 0.25f), Shade(color, -0.1f)));
    // Crescents of shade at the bottom and light at the top read as a rounded, lit surface.
    Fill(Subtract(s, Move(s, {0.0f, -h * 0.09f})), Shade(color, -0.3f), 0.55f);
    Fill(Subtract(Grow(s, -outline * 0.6f), Move(s, {0.0f, h * 0.07f})), vec4(1, 1, 1, 0.45f));
}

// Averages premultiplied samples and only then divides by alpha, so empty samples do not darken
// edges. One opaque red sample out of four gives pure red with alpha 64.
Image Canvas::Resolve() const {
    Image out(_w, _h);
    int W = _w * _ss;
    float n = float(_ss * _ss);
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            vec4 sum(0.0f);
            for (int j = 0; j < _ss; ++j)
                for (int i = 0; i < _ss; ++i) sum += _px[size_t(y * _ss + j) * W + (x * _ss + i)];
            sum /= n;
            uint8_t* o = out.at(x, y);
            // An alpha this small would round to 0 anyway. Skipping keeps the pixel zeroed and
            // avoids dividing by zero.
            if (sum.a <= 1.0f / 512.0f) continue;
            vec3 c = glm::clamp(vec3(sum) / sum.a, vec3(0.0f), vec3(1.0f));
            o[0] = uint8_t(std::lround(c.r * 255.0f));
            o[1] = uint8_t(std::lround(c.g * 255.0f));
            o[2] = uint8_t(std::lround(c.b * 255.0f));
            o[3] = uint8_t(std::lround(Clamp01(sum.a) * 255.0f));
        }
    return out;
}

}  // namespace art
