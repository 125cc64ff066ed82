#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/GameConfigManagerBase.h"
#include "config/RemoteSettings.h"

namespace Helpers::Config {

/// The game's configuration service: the base loading plus the remote A/B values, ad pacing
/// values and level plans, stored in GameRules when a configuration is applied.
class GameConfigManager : public GameConfigManagerBase {
public:
    static constexpr const char* kLogName = "Helpers.Config.GameConfigManager";
    /// The plans used when the remote ones are missing or do not parse (levels 1 to 29).
    static constexpr const char* kBuiltInLevelStageDesign =
        "level_1-1:2.level_2-1:2.level_3-3.level_4-1:3.level_5-2:3.level_6-1:2:3.level_7-4.level_8-4:3."
        "level_9-1:2:3.level_10-1:2:4.level_11-5.level_12-2:3:5.level_13-1:4:5.level_14-4:3:5.level_15-6."
        "level_16-2:3:6.level_17-1:2:6.level_18-1:4:6.level_19-7.level_20-2:6:7.level_21-4:3:7."
        "level_22-5:6:7.level_23-8.level_24-2:6:8.level_25-1:3:8.level_26-4:7:8.level_27-9.level_28-7:9:8."
        "level_29-6:8:9";

    explicit GameConfigManager(
        std::shared_ptr<IRemoteSettings> remoteSettings = CreateDefaultRemoteSettings());

    void SetRemoteSettings(std::shared_ptr<IRemoteSettings> remoteSettings);

    /// Appends the plans of a "level_N-c:c.level_M-c" string to GameRules::LevelDatas, entry by
    /// entry; throws std::invalid_argument at the first entry that does not parse, keeping the
    /// entries before it. Codes with no state of their own in a plan (unknown codes, and the
    /// bonus round's 10, which would restart the bonus instead of ending the level) are dropped
    /// with a warning, and an entry left without codes is dropped whole.
    static void SetConfigLevelDatas(std::string_view levelStageDesign);
    /// "A" for nothing or an empty text, else the text in upper case.
    static std::string ValueConditionCheck(const std::optional<std::string>& value);
    /// The value when it is "A" or "B", else "A".
    static std::string ValueConditionCheckForAB(const std::string& value);

protected:
    const char* LogName() const override { return kLogName; }
    void OnConfigApplying() override;

private:
    std::shared_ptr<IRemoteSettings> _remoteSettings;
};

}  // namespace Helpers::Config
