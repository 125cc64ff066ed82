/*
 * Turns pointer samples into handler calls on game objects. ProcessPointer offers a press to the
 * developer overlay first; otherwise it updates the pointer's entry in _pointers, raycasts,
 * refreshes the hover chain and then runs Press, Move or Release according to the phase. The entry
 * carries state from one sample to the next, so a Moved sample can only drag after a Began sample
 * has set pressed. Handlers run in the middle of these steps and may destroy objects, so targets
 * are held as Ref and read again after a call.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/DevOverlay.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {
// Deeper than any screen's button sits under its canvas, so a first press does not grow the lists.
constexpr size_t kHoverDepth = 16;
}  // namespace

EventSystem::EventSystem(UiSystem& ui) : _ui(ui) {
    _hoverNext.reserve(kHoverDepth);
    _hoverPrevious.reserve(kHoverDepth);
}

EventSystem* EventSystem::current() {
    UiSystem* ui = UiSystem::current();
    return ui ? &ui->eventSystem() : nullptr;
}

// Finds or creates the entry for an id. Map nodes do not move, so the reference stays usable while
// other pointers come and go; it ends with Forget for this id or with CancelAll.
PointerEventData& EventSystem::Pointer(int id) {
    if (auto it = _pointers.find(id); it != _pointers.end()) return it->second;
    if (_spare.empty()) {
        auto [it, inserted] = _pointers.try_emplace(id);
        it->second.pointerId = id;
        it->second.hovered.reserve(kHoverDepth);
        return it->second;
    }
    // A lifted finger's entry is reused, hover list and all, so tapping does not allocate.
    auto node = std::move(_spare);
    std::vector<Ref<GameObject>> hovered = std::move(node.mapped().hovered);
    hovered.clear();
    // A key can only be changed while its node is outside the map. The lookup above missed, so the
    // insert below takes the node, and the moved-from _spare is empty and ready for the next
    // Forget.
    node.key() = id;
    node.mapped() = PointerEventData{};
    node.mapped().pointerId = id;
    node.mapped().hovered = std::move(hovered);
    return _pointers.insert(std::move(node)).position->second;
}

// Keeps at most one node. When two fingers lift in a row with no new press between them, the first
// fills _spare and the second is erased.
void EventSystem::Forget(int id) {
    auto it = _pointers.find(id);
    if (it == _pointers.end()) return;
    if (_spare.empty())
        _spare = _pointers.extract(it);
    else
        _pointers.erase(it);
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 p) const {
    return _ui.RaycastAll(p);
}

RaycastResult EventSystem::RaycastTop(glm::vec2 p) const {
    return _ui.RaycastTop(p);
}

const PointerEventData* EventSystem::GetPointer(int id) const {
    auto it = _pointers.find(id);
    return it == _pointers.end() ? nullptr : &it->second;
}

// Answers from the raycast stored with each pointer's last sample, not from a new one. A pointer
// that has ended has no entry, so it counts as over nothing.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (auto& [id, captured] : _overlayPointers)
        if (captured && (pointerId < 0 || id == pointerId)) return true;
    for (auto& [id, e] : _pointers)
        if ((pointerId < 0 || id == pointerId) && e.pointerCurrentRaycast.isValid()) return true;
    return false;
}

bool EventSystem::IsPointerOverGameObjectAt(glm::vec2 p) const {
    return _ui.devOverlay().HitTest(p) || RaycastTop(p).isValid();
}

// Builds the chain from the target up to its root and compares it with the chain of the previous
// sample. Moving from an icon to a label inside the same button gives {icon, button, canvas} and
// {label, button, canvas}: only the icon exits and only the label enters. A null target gives an
// empty chain, so everything hovered exits.
void EventSystem::UpdateHover(PointerEventData& e, GameObject* target) {
    // The two lists are kept between calls (a handler that hovers again gets fresh ones).
    std::vector<Ref<GameObject>> next = std::move(_hoverNext);
    std::vector<Ref<GameObject>> previous = std::move(_hoverPrevious);
    next.clear();
    previous.clear();
    for (GameObject* g = target; g;
         g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
        next.emplace_back(g);
    auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* g) {
        return std::any_of(list.begin(), list.end(), [g](const Ref<GameObject>& r) { return r.Get() == g; });
    };
    // The event gets its new chain before a handler runs, so exit and enter handlers already see
    // the new state. The loops below walk local copies, which stay intact if a handler causes
    // another hover update for this pointer.
    previous.assign(e.hovered.begin(), e.hovered.end());
    e.hovered.assign(next.begin(), next.end());
    e.pointerEnter = target;
    // Leave the innermost first, enter the outermost first, as the pointer crosses the borders.
    for (auto& r : previous)
        if (GameObject* g = r.Get(); g && !contains(next, g))
            ExecuteEvents::Execute<IPointerExitHandler>(g,
                                                        [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    for (auto it = next.rbegin(); it != next.rend(); ++it)
        if (GameObject* g = it->Get(); g && !contains(previous, g))
            ExecuteEvents::Execute<IPointerEnterHandler>(
                g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
    _hoverNext = std::move(next);
    _hoverPrevious = std::move(previous);
}

// Only a Began sample over the overlay captures a pointer. From then on its samples go to the
// overlay, even outside its area, until Ended or Canceled removes the capture.
void EventSystem::ProcessPointer(int pointerId, glm::vec2 p, PointerPhase phase) {
    // The developer overlay sits above every canvas: a press it takes never reaches them.
    DevOverlay& overlay = _ui.devOverlay();
    auto captured = _overlayPointers.find(pointerId);
    if (phase == PointerPhase::Began && overlay.HitTest(p)) {
        // A mouse that hovered a canvas before pressing on the overlay already has an entry. Its
        // press is cancelled and its hover left before the entry goes, so the objects under it
        // still get their closing calls.
        if (auto it = _pointers.find(pointerId); it != _pointers.end()) {
            if (it->second.pressed) Release(it->second, true);
            UpdateHover(it->second, nullptr);
            Forget(pointerId);
        }
        if (auto it = _overlayPointers.find(pointerId); it != _overlayPointers.end()) {
            it->second = true;
        } else if (!_overlaySpare.empty()) {
            _overlaySpare.key() = pointerId;
            _overlaySpare.mapped() = true;
            _overlayPointers.insert(std::move(_overlaySpare));
        } else {
            _overlayPointers.emplace(pointerId, true);
        }
        overlay.OnPointer(pointerId, p, phase);
        return;
    }
    if (captured != _overlayPointers.end()) {
        overlay.OnPointer(pointerId, p, phase);
        if (phase == PointerPhase::Ended || phase == PointerPhase::Canceled) {
            // Kept for the next capture, so tapping the overlay does not allocate.
            if (_overlaySpare.empty())
                _overlaySpare = _overlayPointers.extract(captured);
            else
                _overlayPointers.erase(captured);
        }
        return;
    }

    PointerEventData& e = Pointer(pointerId);
    // Must come before position is overwritten. A Began sample replaces the result with zero
    // below, since the distance from an earlier position is not part of the new press.
    e.delta = p - e.position;
    e.position = p;
    e.used = false;
    e.pointerCurrentRaycast = RaycastTop(p);
    switch (phase) {
        case PointerPhase::Began:
            // A second Began without an Ended closes the old press as cancelled, so the object
            // pressed before gets its OnPointerUp but no click.
            if (e.pressed) Release(e, true);
            e.delta = glm::vec2(0.0f);
            UpdateHover(e, e.pointerCurrentRaycast.gameObject.Get());
            Press(e);
            break;
        case PointerPhase::Moved:
        case PointerPhase::Stationary:
            UpdateHover(e, e.pointerCurrentRaycast.gameObject.Get());
            if (e.pressed) Move(e);
            break;
        case PointerPhase::Ended:
        case PointerPhase::Canceled:
            // The order matters: Release needs the raycast at the final position, the second hover
            // update needs the entry, and Forget comes last because e must not be used after it.
            UpdateHover(e, e.pointerCurrentRaycast.gameObject.Get());
            if (e.pressed) Release(e, phase == PointerPhase::Canceled);
            // A lifted finger is no longer anywhere: leave everything it was over.
            UpdateHover(e, nullptr);
            Forget(pointerId);
            break;
    }
}

// Records what was pressed and what could be dragged, so that Move and Release can work from the
// entry alone. If no object takes the down event, the click handler found for the hit object
// becomes the press target, so an object that handles only clicks can still be clicked.
void EventSystem::Press(PointerEventData& e) {
    e.pressed = true;
    e.eligibleForClick = true;
    e.dragging = false;
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    GameObject* hit = e.pointerCurrentRaycast.gameObject.Get();
    GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    float now = Runtime::TryGet() ? Time::unscaledTime() : 0.0f;
    if (press && press == e.pointerPress.Get() && now - e.clickTime < 0.3f)
        ++e.clickCount;
    else
        e.clickCount = 1;
    e.clickTime = now;
    e.pointerPress = press;
    e.rawPointerPress = hit;
    // The drag target is separate from the press target and fixed for the whole press. Pressing a
    // button inside a draggable list stores the button in pointerPress and the list in
    // pointerDrag.
    e.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    if (GameObject* drag = e.pointerDrag.Get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

// Without a drag target this does nothing, so the press stays eligible for a click however far the
// pointer wanders.
void EventSystem::Move(PointerEventData& e) {
    GameObject* drag = e.pointerDrag.Get();
    if (!drag) return;
    if (!e.dragging) {
        // Measured from the press position, not from the previous sample, so slow movement adds
        // up. With a threshold of 10 and a press at (100, 100), a sample at (104, 100) is ignored;
        // one at (110, 100) begins the drag and also sends OnDrag with delta (6, 0).
        float moved = glm::length(e.position - e.pressPosition);
        if (e.useDragThreshold && moved < pixelDragThreshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
        // A press that turned into a drag is not a click; a different pressed object is released.
        e.eligibleForClick = false;
        if (GameObject* press = e.pointerPress.Get(); press && press != e.pointerDrag.Get()) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            e.pointerPress.Reset();
            e.rawPointerPress.Reset();
        }
    }
    // Read again because the handlers above may have destroyed the object. A pointer that rests
    // during a drag has a zero delta and sends no OnDrag.
    if (GameObject* d = e.pointerDrag.Get(); d && e.dragging && e.delta != glm::vec2(0.0f))
        ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
}

// Sends up, then click or drop, then end drag, and finally clears the press. Cancelling skips the
// click and the drop but still sends up and end drag, so handlers can undo their pressed or
// dragging state.
void EventSystem::Release(PointerEventData& e, bool canceled) {
    if (GameObject* press = e.pointerPress.Get())
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* hit = e.pointerCurrentRaycast.gameObject.Get();
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    GameObject* press = e.pointerPress.Get();
    // A click needs the click handler under the pointer now to be the object that was pressed;
    // releasing over another button gives no click. The press target was read again above because
    // OnPointerUp may have destroyed it.
    if (!canceled && press && press == clickHandler && e.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(press,
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    } else if (!canceled && e.dragging && hit) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(e); });
    }
    if (GameObject* drag = e.pointerDrag.Get(); drag && e.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.pressed = false;
    e.dragging = false;
    e.eligibleForClick = false;
    e.pointerPress.Reset();
    e.rawPointerPress.Reset();
    e.pointerDrag.Reset();
}

void EventSystem::ProcessScroll(glm::vec2 p, glm::vec2 delta) {
    // A temporary event, so scrolling neither creates a pointer entry nor disturbs hover or press
    // state.
    PointerEventData e;
    e.pointerId = -1;
    e.position = p;
    e.pointerCurrentRaycast = RaycastTop(p);
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(e.pointerCurrentRaycast.gameObject.Get(),
                                                    [&](IScrollHandler& h) { h.OnScroll(e, delta); });
}

void EventSystem::CancelAll() {
    for (auto& [id, e] : _pointers) {
        if (e.pressed) Release(e, true);
        UpdateHover(e, nullptr);
    }
    _pointers.clear();
    for (auto& [id, captured] : _overlayPointers)
        _ui.devOverlay().OnPointer(id, {-1e9f, -1e9f}, PointerPhase::Canceled);
    _overlayPointers.clear();
}

}  // namespace engine::ui
