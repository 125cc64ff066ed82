/*
 * Turns a value and a relative handle size into anchors, and pointer positions back into a value.
 * Value changes all go through Set, which clamps, moves the handle and then notifies. A press on
 * the handle records its distance from the handle's centre, and DragTo subtracts that distance, so
 * a drag depends on the press that came before it.
 */
#include "engine/ui/Scrollbar.h"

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

void Scrollbar::Set(float v, bool notify) {
    // A NaN would survive the clamp and compare unequal to itself, raising the event on each call.
    if (!std::isfinite(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    bool changed = v != _value;
    _value = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(_value);
}

void Scrollbar::SetValue(float v) {
    Set(v, true);
}
void Scrollbar::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Scrollbar::SetSize(float s) {
    if (!std::isfinite(s)) return;
    _size = std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}

bool Scrollbar::IsInteractable() const {
    return interactable && CanvasGroup::InteractableOf(gameObject());
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    int axis = AxisOf(direction);
    // Only the part of the track not covered by the handle is travel: value 0.5 at size 0.2 starts
    // at 0.4 and ends at 0.6.
    float start = _value * (1.0f - _size);
    if (Reversed(direction)) start = 1.0f - _size - start;
    glm::vec2 lo(0.0f), hi(1.0f);
    lo[axis] = start;
    hi[axis] = start + _size;
    if (handle->anchorMin() != lo || handle->anchorMax() != hi) handle->SetAnchors(lo, hi);
}

RectTransform* Scrollbar::Track() const {
    if (RectTransform* h = handleRect.Get())
        if (RectTransform* p = h->parentRect()) return p;
    return RectOf(gameObject());
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    // Grabbing the handle keeps it under the finger; a press on the bare track centres it there.
    _grabOffset = 0.0f;
    RectTransform* handle = handleRect.Get();
    RectTransform* track = Track();
    glm::vec2 local;
    if (handle && handle->ContainsScreenPoint(e.position) && track->ScreenPointToLocal(e.position, local)) {
        int axis = AxisOf(direction);
        Rect r = track->rect();
        float len = r.size()[axis];
        float start = _value * (1.0f - _size);
        if (Reversed(direction)) start = 1.0f - _size - start;
        float centre = r.min()[axis] + (start + _size * 0.5f) * len;
        // Only the offset is taken here; the value stays put until a drag.
        _grabOffset = local[axis] - centre;
        return;
    }
    DragTo(e.position);
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (IsInteractable()) DragTo(e.position);
}

void Scrollbar::DragTo(glm::vec2 screen) {
    RectTransform* track = Track();
    glm::vec2 local;
    if (!track->ScreenPointToLocal(screen, local)) return;
    int axis = AxisOf(direction);
    Rect r = track->rect();
    float len = r.size()[axis];
    float free = len * (1.0f - _size);
    // A handle that fills the track cannot move, and the division below would be by zero.
    if (free <= 0.0f) return;
    float handleStart = local[axis] - _grabOffset - r.min()[axis] - _size * len * 0.5f;
    // On a track of 100 with size 0.2, free is 80; with no grab offset, a pointer 50 along gives a
    // start of 40 and 0.5 here.
    float n = std::clamp(handleStart / free, 0.0f, 1.0f);
    SetValue(Reversed(direction) ? 1.0f - n : n);
}

}  // namespace engine::ui
