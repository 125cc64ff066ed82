#pragma once
#include "engine/core/Delegate.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value in [minValue, maxValue] shown by a fill rect and a handle; pressing or dragging on
/// it sets the value from the pointer.
class Slider : public Component,
               public IPointerDownHandler,
               public IDragHandler,
               public IInitializePotentialDragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    /// When false the pointer does not move the value (a display-only bar).
    bool draggable = true;
    Multicast<float> onValueChanged;

    float value() const { return _value; }
    /// Clamps (and rounds for wholeNumbers); raises onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    bool IsInteractable() const;
    /// Moves the fill and handle to the value.
    void UpdateVisuals();

    void OnEnable() override { UpdateVisuals(); }
    void LateUpdate() override { UpdateVisuals(); }
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& e);
    float _value = 0.0f;
};

}  // namespace engine::ui
