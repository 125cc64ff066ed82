/*
 * Decides which machine action an input event stands for, given the level's current state. It is a
 * pure lookup: nothing is stored or called, and the caller acts on the returned route. A pair of
 * state and event without a meaning gives None, and the gates can silence a whole state while its
 * machine is not ready or its time is up.
 */
#include "level/TouchRouting.h"

namespace Game::Managers {

using System::LevelStates;
using E = TouchEventKind;
using R = TouchRoute;

TouchRoute RouteTouch(TouchEventKind event, LevelStates state, const TouchGates& gates) {
    switch (state) {
        case LevelStates::OnColorMachineState:
            // The gate comes before the event checks, so even an Ended event is dropped while the
            // camera has yet to move.
            if (!gates.CameraMovedAfterTapToStart) return R::None;
            if (event == E::Begin) return R::ColorBegin;
            if (event == E::Moved || event == E::Stationary) return R::ColorStationary;
            if (event == E::Ended) return R::ColorEnded;
            return R::None;
        case LevelStates::OnPrintMachineState:
            // Printing responds to holding alone, so neither the start nor the end of a touch is
            // routed.
            return event == E::Moved || event == E::Stationary ? R::PrintStationary : R::None;
        case LevelStates::OnCutterMachineState:
            if (!gates.CutterStateReady) return R::None;
            if (event == E::Begin) return R::CutterBegin;
            // Stationary is not routed here: a finger resting on the cutter produces nothing until
            // it moves or lifts.
            if (event == E::Moved) return R::CutterMoving;
            if (event == E::Ended) return R::CutterEnded;
            return R::None;
        case LevelStates::OnFiligranMachineState:
            if (event == E::Begin) return R::FiligranBegin;
            if (event == E::SwipeRight) return R::FiligranRightSwipe;
            if (event == E::SwipeLeft) return R::FiligranLeftSwipe;
            return R::None;
        case LevelStates::OnMoneySeparationState:
            if (event == E::SwipeRight) return R::SeparateSwipeRight;
            if (event == E::SwipeLeft) return R::SeparateSwipeLeft;
            return R::None;
        case LevelStates::OnMoneyCounterMachineSate:
            if (event == E::Begin) return R::CounterBegin;
            if (event == E::Moved || event == E::Stationary) return R::CounterStationary;
            if (event == E::Ended) return R::CounterEnded;
            return R::None;
        case LevelStates::OnSortMachineState:
            if (event == E::Begin) return R::SortBegin;
            // Moved and Stationary share one route, so a held finger keeps reporting; the two ATM
            // states below route Moved alone.
            if (event == E::Moved || event == E::Stationary) return R::SortMoving;
            if (event == E::Ended) return R::SortEnded;
            return R::None;
        case LevelStates::OnAtmMachineState:
            if (event == E::Begin) return R::AtmBegin;
            if (event == E::Moved) return R::AtmMoving;
            if (event == E::Ended) return R::AtmEnded;
            return R::None;
        case LevelStates::OnSortAtmMachineState:
            if (event == E::Begin) return R::SortAtmBegin;
            if (event == E::Moved) return R::SortAtmMoving;
            if (event == E::Ended) return R::SortAtmEnded;
            return R::None;
        case LevelStates::OnMoneyCatchState:
            // Once time is up, the end of a drag already under way is not routed either.
            if (gates.MoneyCatchTimeUp) return R::None;
            if (event == E::Begin) return R::MoneyCatchBegin;
            if (event == E::Moved) return R::MoneyCatchMoving;
            if (event == E::Ended) return R::MoneyCatchEnded;
            return R::None;
        // States without a case, such as the menu, take no routed input.
        default: return R::None;
    }
}

}  // namespace Game::Managers
