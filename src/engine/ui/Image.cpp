/*
 * Turns an image's settings into quads and triangles in its local rectangle space, and reports the
 * sprite's size to layout groups. Populate picks the texture window and the rectangle to draw in,
 * then hands both to the simple, sliced or filled builder, which appends to the mesh it is given.
 * LookChanged decides whether that work is needed, by comparing a snapshot of the image and its
 * sprite with the one kept from the last call. Sizes in sprite pixels reach reference units
 * through pixelsPerUnit, for the preferred size as for the slice borders.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {
constexpr float kReferencePixelsPerUnit = 100.0f;

glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, glm::vec2 t) {
    return a + (b - a) * t;
}
}  // namespace

// A sprite 64 pixels wide at 50 pixels per unit measures 64 * (100 / 50) = 128 units. A
// pixelsPerUnit of zero or less counts as 100, so the division is always defined.
glm::vec2 Image::SpriteUnits() const {
    if (!sprite) return glm::vec2(0.0f);
    float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : kReferencePixelsPerUnit;
    return sprite->size() * (kReferencePixelsPerUnit / ppu);
}

// Without a sprite this is 0, which layout takes as a real size; only negative values mean no
// opinion.
float Image::preferredWidth() const {
    return SpriteUnits().x;
}
float Image::preferredHeight() const {
    return SpriteUnits().y;
}

void Image::SetNativeSize() {
    // SpriteUnits would give zero here, so leaving early keeps a plain coloured image from being
    // collapsed.
    if (!sprite) return;
    RectTransform* rt = rectTransform();
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, SpriteUnits().x);
    rt->SetSizeWithCurrentAnchors(Axis::Vertical, SpriteUnits().y);
}

Rect Image::DrawingRect() const {
    Rect r = rectTransform()->rect();
    glm::vec2 native = SpriteUnits();
    // Sliced images ignore preserveAspect, and the size checks keep both aspect divisions below
    // away from zero.
    if (!preserveAspect || type == ImageType::Sliced || native.x <= 0.0f || native.y <= 0.0f ||
        r.width <= 0.0f || r.height <= 0.0f)
        return r;
    float spriteAspect = native.x / native.y;
    float rectAspect = r.width / r.height;
    glm::vec2 c = r.center();
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        return {r.x, c.y - h * 0.5f, r.width, h};
    }
    // The rectangle is relatively wider than the sprite, so height decides: a square sprite in 200
    // x 100 becomes 100 x 100, moved in by 50 on the left.
    float w = r.height * spriteAspect;
    return {c.x - w * 0.5f, r.y, w, r.height};
}

Image::Look Image::CurrentLook() const {
    Look l;
    if (const Sprite* sp = sprite.get()) {
        // The sprite's own fields too: a shared sprite may be edited in place.
        l.sprite = sp;
        l.texture = sp->texture.get();
        l.rect = sp->rect;
        l.border = sp->border;
        l.pivot = sp->pivot;
        l.pixelsPerUnit = sp->pixelsPerUnit;
    }
    l.type = type;
    l.fillMethod = fillMethod;
    l.fillOrigin = fillOrigin;
    l.fillAmount = fillAmount;
    l.fillClockwise = fillClockwise;
    l.preserveAspect = preserveAspect;
    l.fillCenter = fillCenter;
    l.pixelsPerUnitMultiplier = pixelsPerUnitMultiplier;
    return l;
}

bool Image::LookChanged() {
    Look now = CurrentLook();
    // _lookSeen makes the first call report a change even when the image happens to equal a
    // default Look.
    if (_lookSeen && now == _look) return false;
    _look = now;
    _lookSeen = true;
    return true;
}

void Image::Populate(UiMesh& mesh) {
    // uv holds the low corner in x, y and the high corner in z, w; without a sprite the whole 0..1
    // range is used.
    glm::vec4 uv = sprite ? sprite->uv() : glm::vec4(0, 0, 1, 1);
    Rect r = DrawingRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    switch (type) {
        case ImageType::Simple:
            PopulateSimple(mesh, r, uv);
            break;
        case ImageType::Sliced:
            PopulateSliced(mesh, r, uv);
            break;
        case ImageType::Filled:
            PopulateFilled(mesh, r, uv);
            break;
    }
}

void Image::PopulateSimple(UiMesh& mesh, const Rect& r, glm::vec4 uv) const {
    const Texture* tex = sprite ? sprite->texture.get() : nullptr;
    glm::vec2 pos[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    mesh.AddQuad(tex, pos, uvs, color);
}

void Image::PopulateSliced(UiMesh& mesh, const Rect& r, glm::vec4 uv) const {
    if (!sprite || sprite->border == glm::vec4(0.0f)) return PopulateSimple(mesh, r, uv);
    const Texture* tex = sprite->texture.get();
    float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : kReferencePixelsPerUnit;
    float mult = pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f;
    // Borders are in sprite pixels and become reference units here; a multiplier of 2 halves their
    // drawn thickness.
    glm::vec4 b = sprite->border * (kReferencePixelsPerUnit / ppu) / mult;  // left, bottom, right, top
    // A rectangle smaller than its borders shrinks them in proportion instead of overlapping.
    if (b.x + b.z > r.width && b.x + b.z > 0.0f) {
        // Left 30 and right 10 in a width of 20 give k = 0.5, so 15 and 5; the middle column is
        // left with no width and is skipped below.
        float k = r.width / (b.x + b.z);
        b.x *= k;
        b.z *= k;
    }
    if (b.y + b.w > r.height && b.y + b.w > 0.0f) {
        float k = r.height / (b.y + b.w);
        b.y *= k;
        b.w *= k;
    }
    glm::vec2 texSize = tex && tex->width() > 0 ? glm::vec2(tex->width(), tex->height()) : sprite->size();
    // Taken from the unshrunk border, so a squeezed corner still shows its whole piece of the
    // texture.
    glm::vec4 ub = sprite->border / glm::vec4(texSize.x, texSize.y, texSize.x, texSize.y);
    float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
    float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
    float us[4] = {uv.x, uv.x + ub.x, uv.z - ub.z, uv.z};
    float vs[4] = {uv.y, uv.y + ub.y, uv.w - ub.w, uv.w};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
            glm::vec2 pos[4] = {
                {xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}};
            glm::vec2 uvs[4] = {
                {us[i], vs[j]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]}};
            mesh.AddQuad(tex, pos, uvs, color);
        }
    }
}

void Image::PopulateFilled(UiMesh& mesh, const Rect& r, glm::vec4 uv) const {
    // Clamping a NaN would not yield a usable number, so a non-finite amount counts as 0 and draws
    // nothing.
    float f = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
    if (f <= 0.0f) return;
    const Texture* tex = sprite ? sprite->texture.get() : nullptr;
    glm::vec2 lo = r.min(), hi = r.max();
    glm::vec2 uvLo{uv.x, uv.y}, uvHi{uv.z, uv.w};

    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        // An origin that does not belong to the chosen axis falls back to filling from the left or
        // the bottom.
        bool fromEnd = axis == 0 ? fillOrigin == FillOrigin::Right : fillOrigin == FillOrigin::Top;
        glm::vec2 plo = lo, phi = hi, tlo = uvLo, thi = uvHi;
        if (fromEnd) {
            // Position and texture are cut by the same fraction, so the sprite is uncovered rather
            // than squashed. With width 200 and f = 0.25 from the right, the quad covers the last
            // 50 units.
            plo[axis] = hi[axis] - (hi[axis] - lo[axis]) * f;
            tlo[axis] = uvHi[axis] - (uvHi[axis] - uvLo[axis]) * f;
        } else {
            phi[axis] = lo[axis] + (hi[axis] - lo[axis]) * f;
            thi[axis] = uvLo[axis] + (uvHi[axis] - uvLo[axis]) * f;
        }
        glm::vec2 pos[4] = {plo, {phi.x, plo.y}, phi, {plo.x, phi.y}};
        glm::vec2 uvs[4] = {tlo, {thi.x, tlo.y}, thi, {tlo.x, thi.y}};
        mesh.AddQuad(tex, pos, uvs, color);
        return;
    }

    // Radial: a fan from the centre, in a square space mapped onto the rectangle so a full
    // turn covers it exactly and half a turn covers exactly half.
    static constexpr float kPi = 3.14159265358979f;
    float startDeg = 0.0f;
    switch (fillOrigin) {
        case FillOrigin::Bottom:
            startDeg = -90.0f;
            break;
        case FillOrigin::Right:
            startDeg = 0.0f;
            break;
        case FillOrigin::Top:
            startDeg = 90.0f;
            break;
        case FillOrigin::Left:
            startDeg = 180.0f;
            break;
    }
    float dir = fillClockwise ? -1.0f : 1.0f;
    float sweep = f * 360.0f;
    std::vector<float> offsets{0.0f};
    // A triangle spanning a corner of the square would cut it off, so each corner inside the sweep
    // becomes a fan point. From Top, clockwise, at half fill, the corners lie at offsets 45, 315,
    // 225 and 135; those below 180 stay, giving 0, 45, 135, 180 and three triangles.
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // The angle before the shift can be as low as -405, so 720 is added to keep fmod's result
        // from going negative.
        float d = std::fmod(dir * (corner - startDeg) + 720.0f, 360.0f);
        if (d > 0.0f && d < sweep) offsets.push_back(d);
    }
    // Clockwise sweeps meet the corners out of order; the sweep's end exceeds every kept offset,
    // so it can be added after sorting.
    std::sort(offsets.begin(), offsets.end());
    offsets.push_back(sweep);
    auto pointAt = [&](float offsetDeg) {
        float a = (startDeg + dir * offsetDeg) * kPi / 180.0f;
        glm::vec2 d{std::cos(a), std::sin(a)};
        // Dividing by the larger component pushes the point from the circle out to the square's
        // edge: 45 degrees lands on (1, 1).
        d /= std::max(std::abs(d.x), std::abs(d.y));
        return (d + glm::vec2(1.0f)) * 0.5f;  // 0..1 over the rectangle
    };
    glm::vec2 c01{0.5f};
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        glm::vec2 a = pointAt(offsets[i]), b = pointAt(offsets[i + 1]);
        if (fillClockwise) std::swap(a, b);  // keep every triangle counter-clockwise
        glm::vec2 n[3] = {c01, a, b};
        glm::vec2 pos[3], uvs[3];
        for (int k = 0; k < 3; ++k) {
            pos[k] = Lerp(lo, hi, n[k]);
            uvs[k] = Lerp(uvLo, uvHi, n[k]);
        }
        mesh.AddTriangle(tex, pos, uvs, color);
    }
}

}  // namespace engine::ui
