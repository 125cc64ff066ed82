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

void FramePacer::EndFrame() {
    Clock::time_point now = Clock::now();
    if (_recording) _work.push_back(std::chrono::duration<float>(now - _frameStart).count());
    _nextDue += std::chrono::duration_cast<Clock::duration>(_period);
    if (_nextDue <= now) {
        _nextDue = now;  // behind: start a fresh schedule instead of rushing to catch up
        return;
    }
    // Wake a little early: with vsync the swap waits out the rest, and a late wake would miss a
    // refresh. The schedule itself stays on the period, so the rate does not creep up.
    std::this_thread::sleep_until(_nextDue - std::chrono::microseconds(500));
}

void FramePacer::EndFrameWithoutWaiting() {
    const Clock::time_point now = Clock::now();
    if (_recording) _work.push_back(std::chrono::duration<float>(now - _frameStart).count());
    _nextDue = now;
}

}  // namespace engine
