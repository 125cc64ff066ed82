#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

// Anti-aliased drawing from signed distances: every shape is a distance function plus a bounding
// box, so edges, outlines, soft shadows and glows all come from the same description.
namespace art {

using glm::vec2;
using glm::vec3;
using glm::vec4;

struct Box {
    vec2 lo{0.0f};
    vec2 hi{0.0f};
    Box Grow(float d) const { return {lo - vec2(d), hi + vec2(d)}; }
    Box Union(const Box& o) const { return {glm::min(lo, o.lo), glm::max(hi, o.hi)}; }
    Box Intersect(const Box& o) const { return {glm::max(lo, o.lo), glm::min(hi, o.hi)}; }
};

/// Negative inside, positive outside, in logical pixels (y grows downwards).
struct Shape {
    std::function<float(vec2)> sd;
    Box box;
};

/// Straight (not premultiplied) colour at a point.
using Paint = std::function<vec4(vec2)>;

// Colours
vec4 Hex(uint32_t rgb, float alpha = 1.0f);
vec4 Mix(vec4 a, vec4 b, float t);
vec4 Shade(vec4 c, float f);  // f < 0 darkens towards black, f > 0 lightens towards white
vec4 Alpha(vec4 c, float a);
vec4 Grey(vec4 c);  // luminance-preserving desaturation

// Shapes
Shape Circle(vec2 c, float r);
Shape Ellipse(vec2 c, vec2 radii);
Shape RoundRect(vec2 c, vec2 half, float radius, float angle = 0.0f);
Shape Capsule(vec2 a, vec2 b, float r);
Shape Polygon(std::vector<vec2> points);
Shape Star(vec2 c, float outer, float inner, int points, float angle = 0.0f);
Shape Ring(vec2 c, float r, float width);
Shape Triangle(vec2 a, vec2 b, vec2 c);
/// Open polyline of the given half width.
Shape Path(std::vector<vec2> points, float halfWidth);
/// Arc of a circle from angle a0 to a1 (radians, clockwise on screen), as a stroke.
Shape Arc(vec2 c, float r, float a0, float a1, float halfWidth);

Shape Union(const Shape& a, const Shape& b);
Shape Union(std::vector<Shape> shapes);
Shape SmoothUnion(const Shape& a, const Shape& b, float k);
Shape Subtract(const Shape& a, const Shape& b);
Shape Intersect(const Shape& a, const Shape& b);
Shape Grow(const Shape& s, float d);             // d < 0 shrinks
Shape Outline(const Shape& s, float halfWidth);  // a band along the edge
Shape Move(const Shape& s, vec2 by);
Shape Rotate(const Shape& s, vec2 pivot, float angle);
Shape Scale(const Shape& s, vec2 pivot, float factor);

// Paints
Paint Solid(vec4 c);
Paint Linear(vec2 p0, vec2 p1, vec4 c0, vec4 c1);
Paint LinearStops(vec2 p0, vec2 p1, std::vector<std::pair<float, vec4>> stops);
Paint Radial(vec2 c, float r, vec4 inner, vec4 outer);
/// Top-to-bottom gradient across a box: the usual lit-from-above body of a casual UI shape.
Paint VerticalBox(const Box& b, vec4 top, vec4 bottom);

/// RGBA8, straight alpha, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    Image Crop(int x, int y, int w, int h) const;
    void Blit(const Image& src, int x, int y);
};

/// A supersampled premultiplied float surface; Resolve() box-filters it down to an Image.
class Canvas {
public:
    Canvas(int width, int height, int supersample = 2);

    int width() const { return _w; }
    int height() const { return _h; }
    Box bounds() const { return {vec2(0.0f), vec2(float(_w), float(_h))}; }

    void Fill(const Shape& s, const Paint& p, float opacity = 1.0f);
    void Fill(const Shape& s, vec4 c, float opacity = 1.0f) { Fill(s, Solid(c), opacity); }
    /// A soft blurred copy of the shape: drop shadows and glows.
    void Soft(const Shape& s, float blur, vec4 c, vec2 offset = vec2(0.0f));
    void Stroke(const Shape& s, float width, vec4 c) { Fill(Outline(s, width * 0.5f), Solid(c)); }
    /// Per-pixel post effect on the resolved colour (straight alpha in and out).
    void Apply(const std::function<vec4(vec2, vec4)>& f);

    /// Casual-game "candy" look: soft shadow, darker base rim, lit gradient body and a gloss cap.
    void Glossy(const Shape& s, vec4 color, float depth = 6.0f, float shadow = 1.0f);
    /// Flat soft-shaded body with a thin darker outline and a top highlight; for icons.
    void Soft3D(const Shape& s, vec4 color, float outline = 3.0f);

    Image Resolve() const;

private:
    void Coverage(const Box& box, const std::function<float(vec2)>& sd, float inner, float outer,
                  const std::function<float(float)>& cover, const Paint& paint, float opacity);
    void Each(const Box& box, const std::function<void(vec2, vec4&)>& f);
    int _w, _h, _ss;
    std::vector<vec4> _px;  // premultiplied, _w*_ss by _h*_ss
};

}  // namespace art
