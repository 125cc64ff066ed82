/*
 * Forwards the game's events to the analytics SDK, each with a log line, and attribution tokens to
 * a separate SDK without one. It keeps no state between calls. Stage, advert and button events all
 * go out through CustomEvent, so the SDK can tell them apart only by name.
 */
#include "services/analytics/QuillonAnalyticManager.h"

#include "core/LogManager.h"
#include "engine/core/Log.h"
#include "sdk/Analytics.h"
#include "sdk/Attribution.h"

namespace DefaultNamespace {

using LogSystem::LogManager;

void QuillonAnalyticManager::LevelStarted(int currentLevel) {
    // Sent from the tap that starts a level: no line is built for a log that drops it.
    if (engine::Log::Enabled(engine::LogLevel::Info))
        LogManager::Log(this, "Level started - " + std::to_string(currentLevel));
    sdk::Analytics::Get().LevelStarted(currentLevel);
}

void QuillonAnalyticManager::LevelCompleted(int currentLevel) {
    LogManager::Log(this, "Level Completed - " + std::to_string(currentLevel));
    sdk::Analytics::Get().LevelCompleted(currentLevel);
}

void QuillonAnalyticManager::LevelFailed(int currentLevel, const std::string& placement) {
    LogManager::Log(this, placement + " Failed - " + std::to_string(currentLevel));
    sdk::Analytics::Get().LevelFailed(currentLevel);
}

// The name is sent as given, so the caller has to build it in full; the level also travels as a
// separate value.
void QuillonAnalyticManager::SendStageEvent(const std::string& name, int level) {
    engine::Log::Info("Analytic Stage - " + name);
    sdk::Analytics::Get().CustomEvent(name, level);
}

// A placement that ends in an underscore keeps it: "_atm_" with "rewarded" gives "_atm__rewarded".
std::string QuillonAnalyticManager::AdEventName(const std::string& placement, const std::string& ad) {
    return placement + "_" + ad;
}

// The name is built once, so the SDK and the log show the same text.
void QuillonAnalyticManager::SendAdEvent(const std::string& placement, const std::string& ad, int level) {
    std::string name = AdEventName(placement, ad);
    sdk::Analytics::Get().CustomEvent(name, level);
    engine::Log::Info("SendAdEvent - " + name + "_ level: " + std::to_string(level));
}

void QuillonAnalyticManager::SendButtonEvent(const std::string& name, int level) {
    engine::Log::Info("SendButtonEvent Stage - " + name + "_ level: " + std::to_string(level));
    sdk::Analytics::Get().CustomEvent(name, level);
}

void QuillonAnalyticManager::SendAttributionEvent(const std::string& eventToken) {
    sdk::Attribution::Get().TrackEvent(eventToken);
}

}  // namespace DefaultNamespace
