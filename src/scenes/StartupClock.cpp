#include "scenes/StartupClock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/LogManager.h"

namespace SceneUtils {

namespace {
using Clock = std::chrono::steady_clock;
// Taken during static initialisation, before main: the closest the program gets to its start.
const Clock::time_point kProcessStart = Clock::now();
double gWaitMs = 0.0;          // designed
double gMeasuredWaitMs = 0.0;  // as they ran
double gPendingDesignedMs = 0.0;
bool gInWait = false;
Clock::time_point gWaitStart;
bool gMarked = false;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
}  // namespace

double StartupClock::SinceProcessStart() {
    return Ms(Clock::now() - kProcessStart);
}

void StartupClock::BeginFixedWait(double designedSeconds) {
    if (gInWait) return;
    gInWait = true;
    gPendingDesignedMs = designedSeconds > 0.0 ? designedSeconds * 1000.0 : 0.0;
    gWaitStart = Clock::now();
}

void StartupClock::EndFixedWait() {
    if (!gInWait) return;
    gInWait = false;
    const double measured = Ms(Clock::now() - gWaitStart);
    gMeasuredWaitMs += measured;
    // A wait cut short (a scene left early) leaves out only what it lasted.
    gWaitMs += std::min(gPendingDesignedMs, measured);
}

double StartupClock::FixedWaitMs() {
    return gWaitMs;
}

double StartupClock::MeasuredWaitMs() {
    return gMeasuredWaitMs;
}

double StartupClock::MarkGameSceneReady() {
    if (gMarked) return -1.0;
    gMarked = true;
    EndFixedWait();
    const double total = SinceProcessStart();
    const double ready = total - gWaitMs;
    char line[200];
    std::snprintf(
        line, sizeof line,
        "Game scene ready after %.1f ms (%.1f ms in all, %.1f ms of fixed waits left out; they ran %.1f ms)",
        ready, total, gWaitMs, gMeasuredWaitMs);
    LogSystem::LogManager::Log(kLogName, line);
    return ready;
}

void StartupClock::Reset() {
    gWaitMs = 0.0;
    gMeasuredWaitMs = 0.0;
    gPendingDesignedMs = 0.0;
    gInWait = false;
    gMarked = false;
}

}  // namespace SceneUtils
