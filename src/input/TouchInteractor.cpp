/*
 * Polls the engine's touches on each Update and raises them as events by phase, with an idle or
 * activity signal beside them. Update reads through the virtual TouchCount and GetTouch, so a
 * derived source feeds the same dispatch. HandleBegin stores the start point and opens swipe
 * detection, the first move settles it, and an end or cancel closes it. There is one set of swipe
 * state, not one per finger.
 */
#include "input/TouchInteractor.h"

#include <string>

#include "core/EventExtensionMethods.h"
#include "core/LogManager.h"
#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "input/TouchSimulator.h"

namespace TouchSystem {

using Helpers::Utils::SafeInvoke;

int TouchInteractor::TouchCount() const {
    return engine::Input::touchCount();
}

std::vector<engine::Touch> TouchInteractor::Touches() const {
    return engine::Input::touches();
}

engine::Touch TouchInteractor::GetTouch(int index) const {
    return engine::Input::GetTouch(index);
}

engine::TouchPhase TouchInteractor::GetTouchState(int index) const {
    if (index < 0 || index > TouchCount() - 1) return engine::TouchPhase::Canceled;
    return GetTouch(index).phase;
}

glm::vec2 TouchInteractor::GetTouchPosition(int index) const {
    if (index < 0 || index > TouchCount() - 1) return glm::vec2(0.0f);
    return GetTouch(index).position;
}

TouchInteractor* TouchInteractor::InitializeTouchSystem(engine::Container& container) {
    TouchInteractor* interactor = AddTouchSource(*engine::GameObject::Create("TouchInteractor"));
    // Bound under the base type, so resolving TouchInteractor also finds the simulator on desktop.
    container.BindInstance<TouchInteractor>(interactor);
    return interactor;
}

TouchInteractor* TouchInteractor::AddTouchSource(engine::GameObject& object) {
#if defined(__ANDROID__) || (defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
    return object.AddComponent<TouchInteractor>();
#else
    return object.AddComponent<TouchSimulator>();
#endif
}

void TouchInteractor::Awake() {
    engine::Input::SetMultiTouchEnabled(true);
}

void TouchInteractor::Update() {
    // A simulated mouse reads as one touch even when idle, so its idle signal comes from the
    // Canceled case in HandleTouch, not from here.
    if (TouchCount() == 0) {
        SafeInvoke(OnWaitingForTouch);
        return;
    }
    // A copy: a handler may change what the engine reports (the simulator, a test) mid-loop.
    // Kept between frames, so a held finger costs no allocation.
    _frameTouches.clear();
    for (int i = 0, n = TouchCount(); i < n; ++i) _frameTouches.push_back(GetTouch(i));
    // Each handler gets a temporary, not a reference into the vector, which a nested Update would
    // clear and refill.
    for (size_t i = 0; i < _frameTouches.size(); ++i) HandleTouch(engine::Touch(_frameTouches[i]));
}

void TouchInteractor::HandleTouch(const engine::Touch& touch) {
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            HandleBegin(touch);
            SafeInvoke(TouchDetected);
            break;
        case engine::TouchPhase::Moved:
            HandleMove(touch);
            SafeInvoke(TouchDetected);
            break;
        case engine::TouchPhase::Stationary:
            SafeInvoke(OnTouchStationaryEvent, touch);
            SafeInvoke(TouchDetected);
            break;
        case engine::TouchPhase::Ended:
            // Closed before subscribers run; no move can raise a swipe until another begin reopens
            // detection.
            _isSwipeEnded = true;
            SafeInvoke(OnTouchEndedEvent, touch);
            SafeInvoke(OnWaitingForTouch);
            break;
        case engine::TouchPhase::Canceled:
            _isSwipeEnded = true;
            SafeInvoke(OnTouchCanceledEvent, touch);
            SafeInvoke(OnWaitingForTouch);
            break;
        default:
            // A phase the engine does not define: drop the touch rather than stop the frame.
            LogSystem::LogManager::LogError(
                this, "Unknown touch phase " + std::to_string(static_cast<int>(touch.phase)));
            break;
    }
}

void TouchInteractor::HandleBegin(const engine::Touch& touch) {
    // Without a begin subscriber the swipe detection stays closed for this touch.
    if (OnTouchBeginEvent.empty()) return;
    OnTouchBeginEvent.Invoke(touch);
    _firstTouchPosition = touch.position;
    _currentTouchPosition = touch.position;
    _isSwipeEnded = false;
}

void TouchInteractor::HandleMove(const engine::Touch& touch) {
    // With no move subscriber DecideSwipe is never reached, so OnSwipeEvent depends on listeners
    // for both the begin and the move event.
    if (OnTouchMovedEvent.empty()) return;
    OnTouchMovedEvent.Invoke(touch);
    DecideSwipe(touch);
}

void TouchInteractor::DecideSwipe(const engine::Touch& touch) {
    if (_isSwipeEnded) return;
    // Closed whatever the outcome, so one move per begin is judged. From x = 100, a first move to
    // 103 raises Right and a later one to 50 raises nothing.
    _isSwipeEnded = true;
    _currentTouchPosition = touch.position;
    if (auto direction = DetectSwipe(_firstTouchPosition.x, touch.position.x))
        SafeInvoke(OnSwipeEvent, *direction);
}

}  // namespace TouchSystem
