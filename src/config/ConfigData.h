#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "config/MapConfig.h"
#include "config/NotificationData.h"
#include "model/Mechanics.h"

namespace Game::Config {

/// The "level_config" section: what level generation is tuned by.
struct LevelConfigData {
    std::vector<std::string> Colors;  // HTML colour strings
    int MaxMoneyOnSlice = 0;
    int MoneyOnSliceIncreaseFreq = 0;
    // Ordered by id, as the reader keeps a JSON object; the generator sorts by level anyway.
    std::map<std::string, int> MoneyUnlockData;
};

/// One entry of the "mechanics" list. The unlock level is recomputed from the level plans.
class MechanicConfigData {
public:
    MechanicConfigData() = default;
    MechanicConfigData(System::Mechanics type, int unlockLevel) : UnlockLevel(unlockLevel), _type(type) {}

    System::Mechanics Type() const { return _type; }
    int UnlockLevel = 0;

private:
    friend void from_json(const nlohmann::json& j, MechanicConfigData& m);
    System::Mechanics _type = System::Mechanics::None;
};

/// The "latest_version" section. A status of 1 means the update is necessary.
struct LatestVersionData {
    std::string AndroidVersion;
    int AndroidStatus = 0;
    std::string IosVersion;
    int IosStatus = 0;
};

/// The game's configuration document. Absent keys leave a field empty, zero or at the
/// section's defaults.
struct ConfigData {
    std::vector<Helpers::MobileNotification::NotificationData> NotificationDatas;
    Game::Map::MapConfig MapConfig;
    Game::Config::LevelConfigData LevelConfigData;
    // Entries are shared: level generation recomputes their unlock levels in place.
    std::vector<std::shared_ptr<Game::Config::MechanicConfigData>> MechanicConfigData;
    std::string ConfigVersion;
    LatestVersionData LatestVersion;
    nlohmann::json Levels;         // accepted, not used
    float IntersitialCounter = 0;  // accepted, not used

    /// Parses a document; throws (nlohmann::json::exception or std::invalid_argument) when the
    /// text is not JSON, not an object, or a known key holds the wrong kind of value.
    static ConfigData Parse(std::string_view text);
};

void from_json(const nlohmann::json& j, LevelConfigData& d);
void from_json(const nlohmann::json& j, MechanicConfigData& m);
void from_json(const nlohmann::json& j, LatestVersionData& d);
void from_json(const nlohmann::json& j, ConfigData& d);

/// Most local notifications a configuration may schedule; more would only stall start-up.
inline constexpr int kMaxNotifications = 32;
/// Longest notification delay, 30 days.
inline constexpr int64_t kMaxNotificationDelaySeconds = 30LL * 24 * 3600;
/// Notes on one slice beyond this are never built, whatever the configuration asks.
inline constexpr int kMaxNotesOnSlice = 4;

/// Brings the document's numbers into the ranges the game can play; one line per change, saying
/// what was found and what is used instead.
std::vector<std::string> ClampToSaneRanges(ConfigData& data);

/// "#RRGGBB" or "#RRGGBBAA" (hexadecimal digits in any case); nothing for any other text.
std::optional<glm::vec4> ParseHtmlColor(std::string_view text);

}  // namespace Game::Config
