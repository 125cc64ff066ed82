#include "engine/core/FramePacer.h"

#include <thread>

namespace engine {

FramePacer::FramePacer(int hz) : _hz(hz > 0 ? hz : kFallbackHz), _period(1.0 / (hz > 0 ? hz : kFallbackHz)) {}

double FramePacer::BeginFrame() {
    Clock::time_point now = Clock::now();
    double dt = _started ? std::chrono::duration<double>(now - _frameStart).count() : 0.0;
    if (!_started) _nextDue = now;
    _started = true;
    _frameStart = now;
    return dt;
}

void FramePacer::DueIn(double seconds) {
    if (!_started || seconds < 0.0) return;
    const Clock::time_point due =
        _frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    if (!_hasDue || due < _due) _due = due;
    _hasDue = true;
}

FramePacer::Clock::time_point FramePacer::WakeTime(Clock::time_point nextDue, const Clock::time_point* due) {
    // Wake a little early: with vsync the swap waits out the rest, and a late wake would miss a
    // refresh. The schedule itself stays on the period, so the rate does not creep up.
    const Clock::time_point refresh = nextDue - std::chrono::microseconds(500);
    return due && *due < refresh ? *due : refresh;
}

void FramePacer::EndFrame() {
    Clock::time_point now = Clock::now();
    if (_recording) _work.push_back(std::chrono::duration<float>(now - _frameStart).count());
    const bool hasDue = _hasDue;
    _hasDue = false;
    _nextDue += std::chrono::duration_cast<Clock::duration>(_period);
    if (_nextDue <= now) {
        _nextDue = now;  // behind: start a fresh schedule instead of rushing to catch up
        return;
    }
    const Clock::time_point wake = WakeTime(_nextDue, hasDue ? &_due : nullptr);
    if (wake > now) std::this_thread::sleep_until(wake);
}

void FramePacer::EndFrameWithoutWaiting() {
    _hasDue = false;
    const Clock::time_point now = Clock::now();
    if (_recording) _work.push_back(std::chrono::duration<float>(now - _frameStart).count());
    _nextDue = now;
}

}  // namespace engine
