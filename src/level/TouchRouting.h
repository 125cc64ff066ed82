#pragma once

namespace Game::Managers {

/// The kinds of input event the flow controller hands to the machine of the current state.
enum class TouchEventKind {
    Begin,
    Moved,
    Stationary,
    Ended,
    Canceled,
    SwipeRight,
    SwipeLeft,
    SwipeUp,
    SwipeDown
};

/// Whether the event hides the tutorial hand (begin, move, stationary, every swipe).
inline bool HidesTutorialHand(TouchEventKind event) {
    return event != TouchEventKind::Ended && event != TouchEventKind::Canceled;
}

}  // namespace Game::Managers
