// The configuration document: any text parses or throws one of the two documented kinds, and
// the range checks leave every number the game plays with inside its bounds.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "FuzzCheck.h"
#include "config/ConfigData.h"

using Game::Config::ConfigData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ConfigData config;
    try {
        config = ConfigData::Parse(text);
    } catch (const nlohmann::json::exception&) {
        return 0;
    } catch (const std::invalid_argument&) {
        return 0;
    }
    Game::Config::ClampToSaneRanges(config);
    FUZZ_CHECK(config.NotificationDatas.size() <= static_cast<size_t>(Game::Config::kMaxNotifications));
    for (const auto& n : config.NotificationDatas) FUZZ_CHECK(n.FireDelay >= 0);
    FUZZ_CHECK(config.LevelConfigData.MaxMoneyOnSlice <= Game::Config::kMaxNotesOnSlice);
    FUZZ_CHECK(Game::Config::ClampToSaneRanges(config).empty());
    return 0;
}
