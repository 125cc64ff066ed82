#include "input/TouchSimulator.h"

#include "engine/input/Input.h"

namespace TouchSystem {
namespace {

// Positions closer than this are the same point, so sub-pixel jitter does not count as a move.
bool SamePoint(glm::vec2 a, glm::vec2 b) {
    glm::vec2 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

}  // namespace

int TouchSimulator::TouchCount() const {
    return Simulating() ? 1 : TouchInteractor::TouchCount();
}

std::vector<engine::Touch> TouchSimulator::Touches() const {
    if (!Simulating()) return TouchInteractor::Touches();
    return {_tempTouch};
}

engine::Touch TouchSimulator::GetTouch(int index) const {
    return Simulating() ? _tempTouch : TouchInteractor::GetTouch(index);
}

glm::vec2 TouchSimulator::GetTouchPosition(int index) const {
    return Simulating() ? engine::Input::mousePosition() : TouchInteractor::GetTouchPosition(index);
}

engine::Touch TouchSimulator::Simulate(const engine::Touch& touch, glm::vec2 mouse, bool pressed,
                                       bool released, bool held) {
    engine::Touch next = touch;
    if (pressed) {
        next.phase = engine::TouchPhase::Began;
        next.position = mouse;
        next.deltaPosition = glm::vec2(0.0f);
    } else if (released) {
        next.phase = engine::TouchPhase::Ended;
        next.position = mouse;
        next.deltaPosition = glm::vec2(0.0f);
    } else if (held) {
        next.phase =
            SamePoint(mouse, touch.position) ? engine::TouchPhase::Stationary : engine::TouchPhase::Moved;
        next.deltaPosition = mouse - touch.position;
        next.position = mouse;
    }
    return next;
}

void TouchSimulator::Update() {
    // Real fingers and scripted touches already reach the engine's list; simulating the mouse on
    // top would report the same press twice.
    _passThrough = engine::Input::touchCount() > 0;
    if (!_passThrough) {
        _tempTouch =
            Simulate(_tempTouch, engine::Input::mousePosition(), engine::Input::GetMouseButtonDown(0),
                     engine::Input::GetMouseButtonUp(0), engine::Input::GetMouseButton(0));
        _tempTouch.fingerId = 0;
    }
    TouchInteractor::Update();
}

void TouchSimulator::LateUpdate() {
    _tempTouch.phase = engine::TouchPhase::Canceled;
}

}  // namespace TouchSystem
