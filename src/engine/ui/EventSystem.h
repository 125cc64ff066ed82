#pragma once
#include <glm/glm.hpp>
#include <map>
#include <vector>

#include "engine/ui/EventHandlers.h"

namespace engine::ui {

class UiSystem;

/// Turns pointer positions and phases into UI events for the top-most raycast target:
/// enter/exit, down/up, click (press and release on the same handler without a drag) and
/// begin drag/drag/end drag once the pointer has moved past the drag threshold.
class EventSystem {
public:
    explicit EventSystem(UiSystem& ui);

    /// The event system of the current UI system, or null.
    static EventSystem* current();

    /// Feeds one pointer sample: screen pixels with the origin at the bottom left. A Moved or
    /// Stationary sample of a pointer that is not pressed only hovers (a mouse).
    void ProcessPointer(int pointerId, glm::vec2 screenPixels, PointerPhase phase);
    /// Mouse wheel over the UI; delta in wheel steps.
    void ProcessScroll(glm::vec2 screenPixels, glm::vec2 delta);
    /// Ends every press and hover as cancelled (focus lost, scene change).
    void CancelAll();

    /// True when the pointer (any pointer for -1) is over a UI raycast target or the developer overlay.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    /// Same question for a screen point, asked fresh.
    bool IsPointerOverGameObjectAt(glm::vec2 screenPixels) const;
    /// Every raycast target under the point, top-most first.
    std::vector<RaycastResult> RaycastAll(glm::vec2 screenPixels) const;
    /// Null when the pointer is unknown.
    const PointerEventData* GetPointer(int pointerId) const;

    /// Distance in pixels a press must move before it becomes a drag.
    float pixelDragThreshold = 10.0f;

private:
    PointerEventData& Pointer(int id);
    /// Drops a pointer, keeping one entry's storage for the next.
    void Forget(int id);
    RaycastResult RaycastTop(glm::vec2 p) const;
    void UpdateHover(PointerEventData& e, GameObject* target);
    void Press(PointerEventData& e);
    void Move(PointerEventData& e);
    void Release(PointerEventData& e, bool canceled);

    UiSystem& _ui;
    std::map<int, PointerEventData> _pointers;
    std::map<int, bool> _overlayPointers;          // pointers the developer overlay captured
    std::map<int, bool>::node_type _overlaySpare;  // a released capture's entry, for the next press
    std::map<int, PointerEventData>::node_type _spare;
    std::vector<Ref<GameObject>> _hoverNext, _hoverPrevious;
};

}  // namespace engine::ui
