#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/input/Touch.h"
#include "input/SwipeDirection.h"

namespace engine {
class Container;
class GameObject;
}  // namespace engine

namespace TouchSystem {

/// The game's one source of touch events. Each frame it turns the engine's touches (real fingers
/// and scripted ones alike) into phase events, an idle or activity signal, and at most one
/// horizontal swipe per touch. It interprets nothing; subscribers route the events.
class TouchInteractor : public engine::Component {
public:
    static constexpr const char* kLogName = "TouchSystem.TouchInteractor";

    using TouchEvent = engine::Multicast<const engine::Touch&>;

    TouchEvent OnTouchBeginEvent;
    TouchEvent OnTouchMovedEvent;
    TouchEvent OnTouchStationaryEvent;
    TouchEvent OnTouchEndedEvent;
    TouchEvent OnTouchCanceledEvent;
    /// No finger is down this frame, or a touch just ended or was cancelled.
    engine::Multicast<> OnWaitingForTouch;
    /// A touch began, moved or is held still.
    engine::Multicast<> TouchDetected;
    engine::Multicast<SwipeDirection> OnSwipeEvent;

    /// Number of touches this frame.
    virtual int TouchCount() const;
    /// This frame's touches.
    virtual std::vector<engine::Touch> Touches() const;
    /// The touch at `index`; a Canceled default touch out of range.
    virtual engine::Touch GetTouch(int index) const;
    /// Canceled for an index past the last touch.
    engine::TouchPhase GetTouchState(int index) const;
    /// The zero vector for an index past the last touch.
    virtual glm::vec2 GetTouchPosition(int index) const;

    /// Creates the "TouchInteractor" object with the platform's touch source and binds it in
    /// `container`: real touches on phones, the mouse-driven simulator elsewhere.
    static TouchInteractor* InitializeTouchSystem(engine::Container& container);
    /// Adds this platform's touch source to `object`. Scene installers use it too: a plain
    /// TouchInteractor never hears the mouse, so on a desktop the scene would take no input.
    static TouchInteractor* AddTouchSource(engine::GameObject& object);

    void Awake() override;
    void Update() override;

private:
    void HandleTouch(const engine::Touch& touch);
    void HandleBegin(const engine::Touch& touch);
    void HandleMove(const engine::Touch& touch);
    void DecideSwipe(const engine::Touch& touch);

    bool _isSwipeEnded = true;
    glm::vec2 _currentTouchPosition{0.0f};
    glm::vec2 _firstTouchPosition{0.0f};
    std::vector<engine::Touch> _frameTouches;
};

}  // namespace TouchSystem
