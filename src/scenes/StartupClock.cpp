#include "scenes/StartupClock.h"

#include <chrono>
#include <cstdio>

#include "core/LogManager.h"

namespace SceneUtils {

namespace {
using Clock = std::chrono::steady_clock;
// Taken during static initialisation, before main: the closest the program gets to its start.
const Clock::time_point kProcessStart = Clock::now();
double gWaitMs = 0.0;
bool gInWait = false;
Clock::time_point gWaitStart;
bool gMarked = false;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

double StartupClock::SinceProcessStart() { return Ms(Clock::now() - kProcessStart); }

void StartupClock::BeginFixedWait() {
    if (gInWait) return;
    gInWait = true;
    gWaitStart = Clock::now();
}

void StartupClock::EndFixedWait() {
    if (!gInWait) return;
    gInWait = false;
    gWaitMs += Ms(Clock::now() - gWaitStart);
}

double StartupClock::FixedWaitMs() { return gWaitMs; }

double StartupClock::MarkGameSceneReady() {
    if (gMarked) return -1.0;
    gMarked = true;
    EndFixedWait();
    const double total = SinceProcessStart();
    const double ready = total - gWaitMs;
    char line[160];
    std::snprintf(line, sizeof line, "Game scene ready after %.1f ms (%.1f ms in all, %.1f ms of fixed waits left out)",
                  ready, total, gWaitMs);
    LogSystem::LogManager::Log(kLogName, line);
    return ready;
}

void StartupClock::Reset() {
    gWaitMs = 0.0;
    gInWait = false;
    gMarked = false;
}

}  // namespace SceneUtils
