#pragma once
#include "engine/core/Delegate.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace engine::ui {

/// A viewport onto a larger content rectangle, dragged by the pointer, with optional inertia,
/// elastic or clamped edges and scroll bars kept in step both ways.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    /// Null: the scroll view's own rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Seconds the content takes to spring back from beyond an edge.
    float elasticity = 0.1f;
    bool inertia = true;
    /// Fraction of the velocity left after one second.
    float decelerationRate = 0.135f;
    /// Units per wheel step.
    float scrollSensitivity = 50.0f;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    Multicast<glm::vec2> onValueChanged;
    glm::vec2 velocity{0.0f};

    /// 0 shows the content's left (bottom) edge, 1 its right (top) edge.
    glm::vec2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    float horizontalNormalizedPosition() const { return NormalizedOn(0); }
    float verticalNormalizedPosition() const { return NormalizedOn(1); }
    void SetNormalizedPosition(glm::vec2 n);
    void SetHorizontalNormalizedPosition(float n) { SetNormalizedOn(0, n); }
    void SetVerticalNormalizedPosition(float n) { SetNormalizedOn(1, n); }
    void StopMovement() { velocity = glm::vec2(0.0f); }
    bool isDragging() const { return _dragging; }

    /// Content bounds and view rectangle in the viewport's local space.
    Rect contentBounds() const;
    Rect viewRect() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnInitializePotentialDrag(PointerEventData& e) override { velocity = glm::vec2(0.0f); }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override { _dragging = false; }
    void OnScroll(PointerEventData& e, glm::vec2 delta) override;

private:
    RectTransform* View() const;
    float NormalizedOn(int axis) const;
    void SetNormalizedOn(int axis, float n);
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    /// A move measured in viewport units, applied in the content's parent units.
    glm::vec2 ViewToContentParent(glm::vec2 delta) const;
    void SetContentAnchoredPosition(glm::vec2 p);
    void UpdateScrollbars();
    void HookScrollbars();
    void UnhookScrollbars();

    bool _dragging = false;
    glm::vec2 _pointerStart{0.0f};
    glm::vec2 _contentStart{0.0f};
    glm::vec2 _prevPosition{0.0f};
    glm::vec2 _lastNormalized{-1.0f};
    Ref<Scrollbar> _hookedH, _hookedV;
};

}  // namespace engine::ui
