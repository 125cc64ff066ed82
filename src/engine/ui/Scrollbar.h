#pragma once
#include "engine/core/Delegate.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine::ui {

/// A handle of relative `size` that slides along its track; value 0..1 is its position.
class Scrollbar : public Component,
                  public IPointerDownHandler,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
public:
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    bool interactable = true;
    Multicast<float> onValueChanged;

    float value() const { return _value; }
    float size() const { return _size; }
    /// Clamped to [0, 1]; raises onValueChanged when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// Handle length as a fraction of the track, clamped to [0, 1].
    void SetSize(float s);
    bool IsInteractable() const;
    void UpdateVisuals();

    void OnEnable() override { UpdateVisuals(); }
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    void Set(float v, bool notify);
    RectTransform* Track() const;
    void DragTo(glm::vec2 screen);
    float _value = 0.0f;
    float _size = 0.2f;
    float _grabOffset = 0.0f;  // pointer to handle centre, along the axis, in track units
};

}  // namespace engine::ui
