#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

namespace engine {

/// Keeps a windowed loop at the display's rate by sleeping out the rest of each frame, so a
/// driver without vsync (Xvfb, offscreen) does not spin every core. Never busy-waits.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    /// The rate used when the display's cannot be known.
    static constexpr int kFallbackHz = 60;

    /// `hz` of 0 or less (an unknown display rate) paces at the fallback rate.
    explicit FramePacer(int hz);
    int hz() const { return _hz; }
    double framePeriodSeconds() const { return _period.count(); }

    /// Call at the top of a frame; returns the seconds since the previous call (0 the first time).
    double BeginFrame();
    /// Call when the frame's work is done: records its cost and sleeps until the next frame is due.
    /// A frame that overran does not make the next ones hurry: the schedule restarts from now.
    void EndFrame();
    /// Something falls due `seconds` after this frame began (a timer's end): the coming EndFrame
    /// starts the next frame then, when that is before the next refresh, so the frame that sees
    /// it is not a refresh late. The schedule of the frames after it stays on the period.
    void DueIn(double seconds);
    /// When EndFrame wakes: at the next refresh (`nextDue`, a little early), or at `due` when that
    /// comes first. A wake already past means no sleep at all.
    static Clock::time_point WakeTime(Clock::time_point nextDue, const Clock::time_point* due);
    /// Ends a frame that should not wait for the display (one that hands over to another scene):
    /// records its cost and starts the schedule again from now.
    void EndFrameWithoutWaiting();

    /// Seconds of work (BeginFrame to EndFrame, sleep excluded) of every frame so far.
    const std::vector<float>& workSeconds() const { return _work; }
    /// Keeps the per-frame costs for a report (off by default: no growth in a long run).
    void SetRecording(bool on) { _recording = on; }

private:
    int _hz;
    std::chrono::duration<double> _period;
    Clock::time_point _frameStart{};
    Clock::time_point _nextDue{};
    bool _started = false;
    bool _recording = false;
    bool _hasDue = false;
    Clock::time_point _due{};
    std::vector<float> _work;
};

}  // namespace engine
