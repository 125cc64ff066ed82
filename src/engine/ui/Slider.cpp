/*
 * Maps a value between two ends to fill and handle anchors, and the pointer to a value. UpdateDrag
 * turns the pointer into a fraction of the track, SetNormalizedValue scales it to the range, and
 * Set clamps, rounds, redraws and notifies. The range and direction are public fields, so the
 * visuals are refreshed even when the value stays the same.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/CanvasGroup.h"

namespace engine::ui {
namespace {
int AxisOf(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
}  // namespace

void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    // The ends may be given in either order, but std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == _value) {
        UpdateVisuals();
        return;
    }
    _value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(_value);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0.0f;
    // Also holds for a descending range: from 10 to 0, value 7 gives -3 / -10 = 0.3.
    return std::clamp((_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

bool Slider::IsInteractable() const {
    return interactable && CanvasGroup::InteractableOf(gameObject());
}

void Slider::UpdateVisuals() {
    int axis = AxisOf(direction);
    float n = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        // The fill grows from the starting edge: at 0.3 it covers 0 to 0.3, or 0.7 to 1 when
        // reversed.
        if (Reversed(direction))
            lo[axis] = 1.0f - n;
        else
            hi[axis] = n;
        if (fill->anchorMin() != lo || fill->anchorMax() != hi) fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        // Equal anchors pin the handle to a point on this axis, so the track's length does not
        // stretch it.
        lo[axis] = hi[axis] = Reversed(direction) ? 1.0f - n : n;
        if (handle->anchorMin() != lo || handle->anchorMax() != hi) handle->SetAnchors(lo, hi);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The handle's parent is the track it slides along; without a handle, the fill's parent.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.Get()) track = h->parentRect();
    if (!track)
        if (RectTransform* f = fillRect.Get()) track = f->parentRect();
    if (!track) track = RectOf(gameObject());
    glm::vec2 local;
    if (!track->ScreenPointToLocal(e.position, local)) return;
    Rect r = track->rect();
    int axis = AxisOf(direction);
    float len = r.size()[axis];
    if (len <= 0.0f) return;
    float n = std::clamp((local[axis] - r.min()[axis]) / len, 0.0f, 1.0f);
    SetNormalizedValue(Reversed(direction) ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (IsInteractable() && draggable) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable() && draggable) UpdateDrag(e);
}

}  // namespace engine::ui
