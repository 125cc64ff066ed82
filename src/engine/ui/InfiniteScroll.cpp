/*
 * Keeps a row of items looking endless by moving each one whole turns of the row until it is
 * nearest the view's centre. Apply works everything out afresh from the content's position and the
 * active children, so no scroll state is kept between frames.
 */
#include "engine/ui/InfiniteScroll.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine::ui {

// The half-period shift centres the range: 260 with period 500 gives 510, then 10, then -240. A
// NaN period also fails the first test.
float InfiniteScroll::WrapToPeriod(float x, float period) {
    if (!(period > 0.0f) || !std::isfinite(x)) return x;
    const float half = period * 0.5f;
    float r = std::fmod(x + half, period);
    if (r < 0.0f) r += period;
    // fmod of a value just below a multiple can round up to exactly `period`.
    if (r >= period) r -= period;
    return r - half;
}

int InfiniteScroll::WrapIndex(int i, int n) {
    if (n <= 0) return 0;
    const int r = i % n;
    return r < 0 ? r + n : r;
}

float InfiniteScroll::ItemPosition(int index, int count, float spacing, float offset) {
    const float slot = static_cast<float>(index) * spacing;
    if (count <= 0) return slot;
    // Wrapping happens in view space, then the offset is removed again. Item 4 of 5 at spacing 100
    // and offset 0 moves from 400 to -100.
    const float inView = WrapToPeriod(slot + offset, static_cast<float>(count) * spacing);
    return inView - offset;
}

int InfiniteScroll::CentredItem(int count, float spacing, float offset) {
    if (count <= 0 || !(spacing > 0.0f)) return 0;
    const long steps = std::lround(-offset / spacing);
    // The remainder is taken before narrowing to int, so far scrolling still fits.
    return WrapIndex(static_cast<int>(steps % count), count);
}

void InfiniteScroll::Initialize(RectTransform* contentRect, float spacing, Axis along) {
    content = contentRect;
    itemSpacing = spacing;
    axis = along;
    Apply();
}

int InfiniteScroll::ItemCount() const {
    RectTransform* c = content.Get();
    if (!c) return 0;
    int n = 0;
    for (Transform* child : c->transform().children())
        if (child->gameObject().activeSelf()) ++n;
    return n;
}

int InfiniteScroll::CentredItem() const {
    RectTransform* c = content.Get();
    if (!c) return 0;
    const int a = static_cast<int>(axis);
    return CentredItem(ItemCount(), itemSpacing, c->anchoredPosition()[a]);
}

void InfiniteScroll::Apply() {
    RectTransform* c = content.Get();
    if (!c) return;
    const int count = ItemCount();
    const int a = static_cast<int>(axis);
    const float offset = c->anchoredPosition()[a];
    int i = 0;
    for (Transform* child : c->transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        auto* item = child->gameObject().GetComponent<RectTransform>();
        if (!item) {
            // ItemCount counts this child too, so it must use up a slot.
            ++i;
            continue;
        }
        glm::vec2 p = item->anchoredPosition();
        const float along = ItemPosition(i, count, itemSpacing, offset);
        if (p[a] != along) {
            p[a] = along;
            item->SetAnchoredPosition(p);
        }
        ++i;
    }
}

}  // namespace engine::ui
