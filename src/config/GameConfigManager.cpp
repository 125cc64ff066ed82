#include "config/GameConfigManager.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

#include "config/GameRules.h"
#include "config/LevelStageDesign.h"
#include "core/LogManager.h"
#include "model/MechanicMap.h"

namespace Helpers::Config {
namespace {

using Game::Config::GameRules;
using LogSystem::LogManager;

/// A remote number brought into the range the game can play, with a line saying so.
int Bounded(const char* key, int value, int low, int high) {
    const int fixed = std::clamp(value, low, high);
    if (fixed != value)
        LogManager::LogWarning(GameConfigManager::kLogName,
                               std::string("Remote value \"") + key + "\" " + std::to_string(value) +
                                   " is outside " + std::to_string(low) + ".." + std::to_string(high) +
                                   "; using " + std::to_string(fixed));
    return fixed;
}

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

void GameConfigManager::SetConfigLevelDatas(std::string_view levelStageDesign) {
    std::vector<DroppedPlanCodes> dropped;
    // Dropped codes are reported even when a later entry stops the parse.
    auto report = [&] {
        for (const DroppedPlanCodes& d : dropped) {
            std::string list;
            for (int code : d.Codes) list += (list.empty() ? "" : ", ") + std::to_string(code);
            LogManager::LogWarning(kLogName, "Plan for level " + std::to_string(d.Level) +
                                                 " lists codes with no mechanic state (" + list +
                                                 "); they are skipped");
        }
    };
    try {
        ParseLevelStageDesign(levelStageDesign, IsPlayableCode, GameRules::LevelDatas, dropped);
    } catch (...) {
        report();
        throw;
    }
    report();
}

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
        if (!plans) throw std::invalid_argument("absent");
        try {
            SetConfigLevelDatas(*plans);
        } catch (const std::exception& e) {
            LogManager::LogWarning(LogName(), std::string("Remote level plans do not parse (") + e.what() +
                                                  "); the built-in plans follow them");
            throw;
        }
    } catch (const std::exception&) {
        SetConfigLevelDatas(kBuiltInLevelStageDesign);
    }

    // 0 means "not set" for these; anything else must be a pace a player can live with.
    GameRules::InterstitialCounter =
        interTimer == 0 ? 30.0f : static_cast<float>(Bounded("inter_timer", interTimer, 5, 3600));
    // The lose-it button waits this long; offline there is no advert to end the wait sooner.
    GameRules::LoseItTimer = static_cast<float>(Bounded("lose_it_timer", loseItTimer, 0, 10));
    GameRules::GiftPerLevel =
        giftPerLevel == 0 ? 5.0f : static_cast<float>(Bounded("gift_per_level", giftPerLevel, 1, 100));
    GameRules::AdPattern = adPattern;
    GameRules::BonusPerLevel = bonusPerLevel == 0 ? 5 : Bounded("bonus_per_level", bonusPerLevel, 1, 100);
    GameRules::MapCloseButton = mapCloseButton;
    GameRules::TubePlanePosition = tubePlanePosition;
    GameRules::TubeDifficulty = tubeDifficulty;
    GameRules::StartButton = startButton;
}

}  // namespace Helpers::Config
