#include "scenes/StartupClock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "core/LogManager.h"

namespace SceneUtils {

namespace {
using Clock = std::chrono::steady_clock;

// Taken during static initialisation, before main. Loading the program and its libraries came
// first (about 15 ms here); it is nearly all CPU work, so the CPU time used so far stands in for it.
Clock::time_point ProcessStart() {
    const Clock::time_point now = Clock::now();
#ifndef __EMSCRIPTEN__
    timespec cpu{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu) == 0 && cpu.tv_sec < 5)
        return now - std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(cpu.tv_sec) +
                                                                 std::chrono::nanoseconds(cpu.tv_nsec));
#endif
    return now;
}

const Clock::time_point kProcessStart = ProcessStart();
double gWaitMs = 0.0;          // designed
double gMeasuredWaitMs = 0.0;  // as they ran
double gPendingDesignedMs = 0.0;
bool gInWait = false;
Clock::time_point gWaitStart;
bool gMarked = false;
bool gGameSceneStarted = false;
engine::Tween gWaitEnd;
struct Step {
    const char* what;
    double ms;
};
std::vector<Step> gTimeline;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
}  // namespace

double StartupClock::SinceProcessStart() {
    return Ms(Clock::now() - kProcessStart);
}

void StartupClock::BeginFixedWait(double designedSeconds) {
    if (gInWait) return;
    Note("wait begins");
    gInWait = true;
    gPendingDesignedMs = designedSeconds > 0.0 ? designedSeconds * 1000.0 : 0.0;
    gWaitStart = Clock::now();
}

void StartupClock::EndFixedWait() {
    if (!gInWait) return;
    Note("wait ends");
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

void StartupClock::WaitEndsWith(const engine::Tween& tween) {
    gWaitEnd = tween;
}

double StartupClock::SecondsUntilWaitEnds() {
    if (!gWaitEnd.IsActive()) return -1.0;
    return std::max(0.0, static_cast<double>(gWaitEnd.Duration()) - gWaitEnd.Elapsed());
}

void StartupClock::Note(const char* what) {
    // Start-up passes a few dozen steps; a run that never reaches the game keeps no more.
    if (!gMarked && gTimeline.size() < 64) gTimeline.push_back({what, SinceProcessStart()});
}

void StartupClock::GameSceneStarted() {
    if (!gGameSceneStarted) Note("game scene runs its first frame");
    gGameSceneStarted = true;
}

void StartupClock::FrameShown() {
    if (gGameSceneStarted && !gMarked) MarkGameSceneReady();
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
    std::string steps = "Start-up timeline (ms since the process started):";
    for (const Step& step : gTimeline) {
        std::snprintf(line, sizeof line, " %.1f %s;", step.ms, step.what);
        steps += line;
    }
    LogSystem::LogManager::LogDebug(kLogName, steps);
    gTimeline.clear();
    return ready;
}

void StartupClock::Reset() {
    gWaitMs = 0.0;
    gMeasuredWaitMs = 0.0;
    gPendingDesignedMs = 0.0;
    gInWait = false;
    gMarked = false;
    gGameSceneStarted = false;
    gWaitEnd = {};
    gTimeline.clear();
}

}  // namespace SceneUtils
