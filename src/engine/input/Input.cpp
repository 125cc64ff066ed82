/*
 * Answers input queries by forwarding them to the current InputSystem, and keeps no input state of
 * its own. The system is looked up anew on each call, and when there is none the queries return
 * neutral values, so callers need no check.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {
namespace {

const std::vector<Touch>& NoTouches() {
    // Static, because `touches` returns a reference that must outlive the call.
    static const std::vector<Touch> none;
    return none;
}

// Guards the button arrays; it has to be tested before the cast, which would turn -1 into a huge
// index.
bool ValidButton(int b) {
    return b >= 0 && b < 5;
}

}  // namespace

int Input::touchCount() {
    return static_cast<int>(touches().size());
}

Touch Input::GetTouch(int index) {
    const auto& list = touches();
    // An index out of range, or any index when there are no touches, yields a default Touch.
    if (index < 0 || index >= static_cast<int>(list.size())) return Touch{};
    return list[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    InputSystem* s = InputSystem::current();
    return s ? s->touches() : NoTouches();
}

bool Input::multiTouchEnabled() {
    InputSystem* s = InputSystem::current();
    return s ? s->multiTouchEnabled : true;
}

void Input::SetMultiTouchEnabled(bool enabled) {
    // With no current system the setting is dropped, not remembered for a later one.
    if (InputSystem* s = InputSystem::current()) s->multiTouchEnabled = enabled;
}

bool Input::touchSupported() {
    InputSystem* s = InputSystem::current();
    // Reports whether the system has flagged a touch as seen, rather than asking the device.
    return s && s->touchSeen;
}

glm::vec2 Input::mousePosition() {
    InputSystem* s = InputSystem::current();
    return s ? s->mousePosition : glm::vec2(0.0f);
}

bool Input::GetMouseButtonDown(int button) {
    InputSystem* s = InputSystem::current();
    return s && ValidButton(button) && s->mouseDown[static_cast<size_t>(button)];
}

bool Input::GetMouseButton(int button) {
    InputSystem* s = InputSystem::current();
    return s && ValidButton(button) && s->mouseHeld[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonUp(int button) {
    InputSystem* s = InputSystem::current();
    return s && ValidButton(button) && s->mouseUp[static_cast<size_t>(button)];
}

glm::vec2 Input::mouseScrollDelta() {
    InputSystem* s = InputSystem::current();
    return s ? s->scrollDelta : glm::vec2(0.0f);
}

bool Input::GetKey(int keycode) {
    InputSystem* s = InputSystem::current();
    return s && s->keysHeld.count(keycode);
}

bool Input::GetKeyDown(int keycode) {
    InputSystem* s = InputSystem::current();
    return s && s->keysDown.count(keycode);
}

bool Input::GetKeyUp(int keycode) {
    InputSystem* s = InputSystem::current();
    return s && s->keysUp.count(keycode);
}

}  // namespace engine
