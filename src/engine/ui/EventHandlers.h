#pragma once
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine::ui {

class Graphic;

/// Phases of a pointer, numbered as the input system numbers touch phases.
enum class PointerPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

/// What a pointer hit: the graphic and its object, top-most first in a list.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Graphic* graphic = nullptr;
    glm::vec2 screenPosition{0.0f};
    int sortingOrder = 0;
    int depth = 0;  // draw order; higher is on top
    bool isValid() const { return static_cast<bool>(gameObject); }
};

/// State of one pointer as the UI sees it; handed to every handler. Objects are weak handles,
/// so a handler that destroys something never leaves the next one a dangling pointer.
class PointerEventData {
public:
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    /// Object under the pointer that got the enter event.
    Ref<GameObject> pointerEnter;
    /// Object that took the press (down handler, else click handler).
    Ref<GameObject> pointerPress;
    /// Object hit at the press, whether or not it handles anything.
    Ref<GameObject> rawPointerPress;
    /// Object that gets drag events for this press.
    Ref<GameObject> pointerDrag;
    /// Every object the pointer is inside (the hit and its ancestors).
    std::vector<Ref<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    /// A handler can clear it in InitializePotentialDrag to drag from the first move.
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f;
    bool pressed = false;
    /// Overlay canvases have no camera; kept for handlers written against camera-aware code.
    const void* pressEventCamera = nullptr;
    bool used = false;
    void Use() { used = true; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    /// `delta` is in wheel steps (positive: up / right).
    virtual void OnScroll(PointerEventData& e, glm::vec2 delta) = 0;
};

/// Finds and calls handlers: only enabled components on active objects take events.
struct ExecuteEvents {
    /// The first object from `go` upwards with an enabled component implementing I.
    template <typename I>
    static GameObject* GetEventHandler(GameObject* go) {
        for (GameObject* g = go; g;
             g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
            if (CanHandle<I>(*g)) return g;
        return nullptr;
    }
    template <typename I>
    static bool CanHandle(const GameObject& go) {
        if (!go.activeInHierarchy() || go.isDestroying()) return false;
        return go.FindComponent<I>([](I&, Component& c) { return c.isActiveAndEnabled(); }) != nullptr;
    }
    /// Calls f on every live I of `go`; false when there was none.
    template <typename I, typename F>
    static bool Execute(GameObject* go, F&& f) {
        if (!go || !CanHandle<I>(*go)) return false;
        Ref<GameObject> guard(go);
        // Taken before any runs, as a handler may add or remove components; the usual few fit in
        // place, so a pointer event does not allocate.
        constexpr size_t kInPlace = 8;
        std::array<Ref<Component>, kInPlace> first;
        std::vector<Ref<Component>> rest;
        size_t count = 0;
        go->FindComponent<I>([&](I&, Component& c) {
            if (c.isActiveAndEnabled()) {
                if (count < kInPlace)
                    first[count] = &c;
                else
                    rest.emplace_back(&c);
                ++count;
            }
            return false;  // every one of them
        });
        for (size_t i = 0; i < count; ++i) {
            Component* c = (i < kInPlace ? first[i] : rest[i - kInPlace]).Get();
            if (!c || !guard || !c->isActiveAndEnabled()) continue;  // an earlier handler removed it
            f(*dynamic_cast<I*>(c));
        }
        return true;
    }
    /// Execute on the handler found from `go` upwards; returns the object that handled it.
    template <typename I, typename F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
        GameObject* h = GetEventHandler<I>(go);
        if (h) Execute<I>(h, std::forward<F>(f));
        return h;
    }
};

}  // namespace engine::ui
