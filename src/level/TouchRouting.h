#pragma once
#include "model/LevelStates.h"

namespace Game::Managers {

/// The kinds of input event the flow controller routes.
enum class TouchEventKind { Begin, Moved, Stationary, Ended, Canceled, SwipeRight, SwipeLeft, SwipeUp, SwipeDown };

/// The controller operation one event reaches.
enum class TouchRoute {
    None,
    ColorBegin, ColorStationary, ColorEnded,
    PrintStationary,
    CutterBegin, CutterMoving, CutterEnded,
    FiligranBegin, FiligranRightSwipe, FiligranLeftSwipe,
    SeparateSwipeRight, SeparateSwipeLeft,
    CounterBegin, CounterStationary, CounterEnded,
    SortBegin, SortMoving, SortEnded,
    AtmBegin, AtmMoving, AtmEnded,
    SortAtmBegin, SortAtmMoving, SortAtmEnded,
    MoneyCatchBegin, MoneyCatchMoving, MoneyCatchEnded,
};

/// What the gated controllers allow at this moment.
struct TouchGates {
    bool CameraMovedAfterTapToStart = false;  // the colour machine waits for its camera
    bool CutterStateReady = false;
    bool MoneyCatchTimeUp = false;
};

/// Which controller operation an event reaches in a level state; None for states and events
/// that no controller takes.
TouchRoute RouteTouch(TouchEventKind event, System::LevelStates state, const TouchGates& gates);

/// Whether the event hides the tutorial hand (begin, move, stationary, every swipe).
inline bool HidesTutorialHand(TouchEventKind event) {
    return event != TouchEventKind::Ended && event != TouchEventKind::Canceled;
}

}  // namespace Game::Managers
