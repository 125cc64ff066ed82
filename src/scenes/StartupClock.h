#pragma once
#include <string>

#include "engine/core/Tween.h"

namespace SceneUtils {

/// Measures start-up: wall time from process start to the game scene's first frame on screen, less
/// the fixed waits the screens are designed to take (splash, agreement, loading bar). Only the
/// designed length of a wait is left out: a wait stretched by slow frames counts as start-up
/// cost, so the figure plus the designed waits is what a wall clock shows.
class StartupClock {
public:
    static constexpr const char* kLogName = "SceneUtils.StartupClock";

    /// Milliseconds since the process started.
    static double SinceProcessStart();
    /// A fixed wait of its designed length begins, or ends; waits do not nest.
    static void BeginFixedWait(double designedSeconds);
    static void EndFixedWait();
    /// Designed milliseconds of the finished fixed waits (what the figure leaves out).
    static double FixedWaitMs();
    /// Wall milliseconds the finished fixed waits actually took.
    static double MeasuredWaitMs();
    /// The game scene runs its first frame: the figure is taken once that frame is on screen.
    static void GameSceneStarted();
    /// A frame is on screen (headless: stepped). The first after GameSceneStarted logs the figure.
    static void FrameShown();
    /// Logs "Game scene ready after X ms" (wall time less the designed waits) the first time it is called in
    /// a run; later calls do nothing. Returns the figure logged, or a negative number when nothing was
    /// logged.
    static double MarkGameSceneReady();
    /// The running wait ends when `tween` completes (a delayed call, the bar's fill): a windowed loop
    /// starts a frame when it falls due rather than up to a refresh later.
    static void WaitEndsWith(const engine::Tween& tween);
    /// Game seconds until the tween given to WaitEndsWith completes, or a negative number when
    /// none is running.
    static double SecondsUntilWaitEnds();
    /// Marks a step of start-up on the timeline logged (at debug level) with the figure.
    static void Note(const char* what);
    /// Forgets the waits and the mark (tests).
    static void Reset();
};

}  // namespace SceneUtils
