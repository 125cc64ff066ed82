#pragma once
#include <string>

namespace DefaultNamespace {

/// Every analytics event of the game goes through here: one log line and one call to the
/// analytics SDK. The level passed is always the player's completed-level count.
class QuillonAnalyticManager {
public:
    static constexpr const char* kLogName = "DefaultNamespace.QuillonAnalyticManager";

    void LevelStarted(int currentLevel);
    void LevelCompleted(int currentLevel);
    /// The placement ("_color_", "_atm_", "_sort_atm_") is only logged; the SDK gets the level.
    void LevelFailed(int currentLevel, const std::string& placement);

    /// A state of the level started: "level_" + completed levels + the state's suffix.
    static void SendStageEvent(const std::string& name, int level);
    /// An advert was shown: the event is placement + "_" + ad ("interstitial" or "rewarded").
    static void SendAdEvent(const std::string& placement, const std::string& ad, int level);
    static void SendButtonEvent(const std::string& name, int level);

    /// One attribution event identified by its token.
    static void SendAttributionEvent(const std::string& eventToken);

    /// placement + "_" + ad, the advert event's name.
    static std::string AdEventName(const std::string& placement, const std::string& ad);
};

}  // namespace DefaultNamespace
