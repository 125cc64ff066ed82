#pragma once
#include <string>

namespace SceneUtils {

/// Measures start-up: wall time from process start to the game scene's first frame, without
/// the fixed waits the screens are designed to take (splash, agreement, loading bar), so the
/// figure shows the work start-up does and not the animations.
class StartupClock {
public:
    static constexpr const char* kLogName = "SceneUtils.StartupClock";

    /// Milliseconds since the process started.
    static double SinceProcessStart();
    /// A fixed wait begins or ends; waits do not nest.
    static void BeginFixedWait();
    static void EndFixedWait();
    /// Milliseconds spent in finished fixed waits.
    static double FixedWaitMs();
    /// Logs "Game scene ready after X ms" the first time it is called in a run; later calls do
    /// nothing. Returns the figure logged, or a negative number when nothing was logged.
    static double MarkGameSceneReady();
    /// Forgets the waits and the mark (tests).
    static void Reset();
};

}  // namespace SceneUtils
