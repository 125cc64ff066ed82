/*
 * Turns a drag position into a fraction of the bar's length and places the knob from that
 * fraction. OnDrag goes through SetValue, so dragged and assigned values share one clamp and one
 * redraw, and only then tells the listeners.
 */
#include "ui/widgets/ScrollBarBase.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

void ScrollBarBase::RefreshEnds() {
    glm::vec3 corners[4];
    engine::ui::RectOf(gameObject())->GetWorldCorners(corners);
    _topPoint = corners[2];
    _bottomPoint = corners[0];
}

void ScrollBarBase::UpdateUI() {
    RefreshEnds();
    engine::ui::RectTransform* knob = _scrollbarHandler.Get();
    if (!knob) return;
    knob->transform().SetPosition(glm::mix(_topPoint, _bottomPoint, _value));
    glm::vec3 local = knob->transform().localPosition();
    knob->transform().SetLocalPosition({local.x, 0.0f, local.z});
}

void ScrollBarBase::SetValue(float value) {
    // NaN needs its own test, since std::clamp would pass it through.
    _value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    UpdateUI();
}

void ScrollBarBase::OnDrag(engine::ui::PointerEventData& e) {
    engine::GameObject* over = e.pointerCurrentRaycast.gameObject.Get();
    engine::ui::RectTransform* knob = _scrollbarHandler.Get();
    if (!over || !knob) return;
    glm::vec3 point;
    if (!engine::ui::RectOf(*over)->ScreenPointToWorld(e.position, point)) return;
    const glm::vec3 knobPos = knob->transform().position();
    point.x = knobPos.x;
    point.z = knobPos.z;
    RefreshEnds();
    const float length = glm::distance(_topPoint, _bottomPoint);
    // Guards the division below; the negated form turns away NaN as well as zero.
    if (!(length > 0.0f)) return;
    SetValue(glm::distance(_topPoint, point) / length);
    // Passes the stored value, already clamped.
    OnValueChanged.Invoke(_value);
}
