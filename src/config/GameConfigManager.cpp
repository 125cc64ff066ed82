/*
 * Reads the remote settings, replaces missing or unusable values with defaults and publishes the
 * outcome in the static GameRules fields. OnConfigApplying drives it: it reads the timers,
 * counters and A/B choices, then has SetConfigLevelDatas parse the level plans for the current
 * environment, and assigns the remaining rules last. Plans that are absent or do not parse lead to
 * the built-in ones being added.
 */
#include "config/GameConfigManager.h"

#include <cctype>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "config/GameRules.h"
#include "core/LogManager.h"
#include "model/MechanicMap.h"

namespace Helpers::Config {
namespace {

using Game::Config::GameRules;
using LogSystem::LogManager;

// Always returns at least one part, and empty parts are kept: "3:4:" gives "3", "4" and "". The
// parts are views into s, so its text must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

/// A whole 32-bit number with optional surrounding white space and sign; throws otherwise.
int ParseInt(std::string_view s) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    // from_chars accepts a minus sign but no plus, so the plus is removed by hand. " +12 " gives
    // 12.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end check rejects trailing characters such as the x in "12x"; the error code covers text
    // without digits and values that overflow an int.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw std::invalid_argument("\"" + std::string(s) + "\" is not a whole number");
    return value;
}

// A code is playable when the mechanic dictionary knows it and it does not map to MoneyCatch.
bool IsPlayableCode(int code) {
    const auto* tuple = System::MechanicDictionary().Find(code);
    return tuple && tuple->MechanicType != System::Mechanics::MoneyCatch;
}

}  // namespace

GameConfigManager::GameConfigManager(std::shared_ptr<IRemoteSettings> remoteSettings)
    : _remoteSettings(std::move(remoteSettings)) {}

void GameConfigManager::SetRemoteSettings(std::shared_ptr<IRemoteSettings> remoteSettings) {
    _remoteSettings = std::move(remoteSettings);
}

// Plans are separated by dots, a name from its codes by a dash, and codes by colons.
// "level_12-3:4" becomes level 12 with codes 3 and 4, if both are playable. Each plan is appended
// as soon as it is read, so when a later entry throws, the earlier ones stay in
// GameRules::LevelDatas.
void GameConfigManager::SetConfigLevelDatas(std::string_view levelStageDesign) {
    for (std::string_view entry : Split(levelStageDesign, '.')) {
        auto parts = Split(entry, '-');
        if (parts.size() < 2)
            throw std::invalid_argument("plan entry \"" + std::string(entry) + "\" has no codes");
        std::string_view name = parts[0];
        size_t underscore = name.find('_');
        // The number follows the first underscore; a name without one must be the number itself.
        int level = ParseInt(underscore == std::string_view::npos ? name : name.substr(underscore + 1));

        std::vector<int> codes;
        std::vector<int> dropped;
        for (std::string_view code : Split(parts[1], ':')) {
            int value = ParseInt(code);
            (IsPlayableCode(value) ? codes : dropped).push_back(value);
        }
        if (!dropped.empty()) {
            std::string list;
            for (int d : dropped) list += (list.empty() ? "" : ", ") + std::to_string(d);
            LogManager::LogWarning(kLogName, "Plan for level " + std::to_string(level) +
                                                 " lists codes with no mechanic state (" + list +
                                                 "); they are skipped");
        }
        // A level whose codes were all dropped gets no plan at all, rather than an empty one.
        if (codes.empty()) continue;
        GameRules::LevelDatas.push_back(System::LevelDatas{level, std::move(codes)});
    }
}

// An absent or empty setting counts as "A"; other text is only upper-cased, so callers still check
// it against the choices they allow.
std::string GameConfigManager::ValueConditionCheck(const std::optional<std::string>& value) {
    if (!value || value->empty()) return "A";
    std::string upper = *value;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::string GameConfigManager::ValueConditionCheckForAB(const std::string& value) {
    return value == "A" || value == "B" ? value : "A";
}

void GameConfigManager::OnConfigApplying() {
    // An empty local settings object stands in when no source is set, so the reads below need no
    // null checks.
    IRemoteSettings* remote = _remoteSettings.get();
    JsonRemoteSettings none;
    if (!remote) remote = &none;

    const int interTimer = remote->GetRemoteInt("inter_timer", 0);
    const int loseItTimer = remote->GetRemoteInt("lose_it_timer", 0);
    const int giftPerLevel = remote->GetRemoteInt("gift_per_level", 0);
    std::string adPattern = ValueConditionCheck(remote->GetRemoteString("ad_pattern"));
    if (adPattern != "A" && adPattern != "B" && adPattern != "C" && adPattern != "D" && adPattern != "E")
        adPattern = ValueConditionCheck(std::nullopt);
    const int bonusPerLevel = remote->GetRemoteInt("bonus_per_level", 0);
    // Upper-casing runs before the A/B check, so "b" counts as "B", while "C" falls back to "A".
    auto ab = [&](const char* key) {
        return ValueConditionCheckForAB(ValueConditionCheck(remote->GetRemoteString(key)));
    };
    std::string mapCloseButton = ab("map_close_button");
    std::string tubePlanePosition = ab("tube_plane_position");
    std::string tubeDifficulty = ab("tube_difficulty");
    std::string startButton = ab("start_button");

    const char* planKey =
        environmentType() == EnvironmentType::Production ? "level_stage_design" : "debug_level_stage_design";
    try {
        auto plans = remote->GetRemoteString(planKey);
        // Thrown outside the inner try, so an absent plan goes to the built-in ones without the
        // parse warning.
        if (!plans) throw std::invalid_argument("absent");
        try {
            SetConfigLevelDatas(*plans);
        } catch (const std::exception& e) {
            LogManager::LogWarning(LogName(), std::string("Remote level plans do not parse (") + e.what() +
                                                  "); the built-in plans follow them");
            // Rethrown so that the outer handler adds the built-in plans for this case too.
            throw;
        }
    } catch (const std::exception&) {
        SetConfigLevelDatas(kBuiltInLevelStageDesign);
    }

    // Zero is also the default passed to GetRemoteInt, so an absent key and an explicit 0 both
    // give 30, while 45 gives 45. The gift and bonus counts below treat 0 the same way, with 5 as
    // their fallback.
    GameRules::InterstitialCounter = interTimer == 0 ? 30.0f : static_cast<float>(interTimer);
    // Zero is a valid value here and is kept; only negative values are raised, so -5 becomes 0.
    GameRules::LoseItTimer = loseItTimer < 0 ? 0.0f : static_cast<float>(loseItTimer);
    GameRules::GiftPerLevel = giftPerLevel == 0 ? 5.0f : static_cast<float>(giftPerLevel);
    GameRules::AdPattern = adPattern;
    GameRules::BonusPerLevel = bonusPerLevel == 0 ? 5 : bonusPerLevel;
    GameRules::MapCloseButton = mapCloseButton;
    GameRules::TubePlanePosition = tubePlanePosition;
    GameRules::TubeDifficulty = tubeDifficulty;
    GameRules::StartButton = startButton;
}

}  // namespace Helpers::Config
