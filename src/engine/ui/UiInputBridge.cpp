/*
 * Forwards the frame's touches, or the mouse when there are none, to the UI event system as
 * pointer events. It is registered with the runtime from construction to destruction.
 */
#include "engine/ui/UiInputBridge.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

UiInputBridge::UiInputBridge(UiSystem& ui) : _ui(ui) {
    if (auto* rt = Runtime::TryGet()) rt->AddSystem(this);
}

UiInputBridge::~UiInputBridge() {
    if (auto* rt = Runtime::TryGet()) rt->RemoveSystem(this);
}

void UiInputBridge::BeginFrame() {
    EventSystem& events = _ui.eventSystem();
    if (Input::touchCount() > 0) {
        // The phase is cast by number, so Touch's phases and PointerPhase must keep the same
        // order.
        for (const Touch& t : Input::touches())
            events.ProcessPointer(t.fingerId, t.position,
                                  static_cast<PointerPhase>(static_cast<int>(t.phase)));
        // While fingers are down, the mouse and the wheel are ignored.
        return;
    }
    glm::vec2 mouse = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        events.ProcessPointer(kMousePointer, mouse, PointerPhase::Began);
        _mouseDown = true;
    } else if (Input::GetMouseButtonUp(0) && _mouseDown) {
        // Sent only after a press seen here, so an Ended has its Began.
        events.ProcessPointer(kMousePointer, mouse, PointerPhase::Ended);
        _mouseDown = false;
    } else if (_mouseDown && Input::GetMouseButton(0)) {
        events.ProcessPointer(kMousePointer, mouse, PointerPhase::Moved);
    }
    glm::vec2 wheel = Input::mouseScrollDelta();
    if (wheel != glm::vec2(0.0f)) events.ProcessScroll(mouse, wheel);
}

}  // namespace engine::ui
