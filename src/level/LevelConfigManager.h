#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "config/ConfigData.h"
#include "engine/core/Component.h"
#include "model/LevelData.h"
#include "model/MechanicMap.h"
#include "model/MoneyData.h"

namespace Game::Config {

/// Turns the loaded configuration into the level record for any level, and answers which money
/// kinds exist. Lives in the opening scene for the whole run.
class LevelConfigManager : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Config.LevelConfigManager";

    /// A money kind and the level from which it is printed.
    struct MoneyUnlock {
        std::string Id;
        int UnlockLevel = 0;
    };

    /// The money kinds of the game, as authored content assigns them in the scene.
    void SetMoneyDatas(std::vector<std::shared_ptr<const System::MoneyData>> moneyDatas);

    /// Reads the configuration; call after GameRules::LevelDatas is filled. Repeatable.
    void Initialize(const ConfigData& configData, const System::MechanicMap& mechanicDictionary);
    /// A new record for level completedLevel + 1.
    std::shared_ptr<System::LevelData> GetLevelDataFor(int completedLevel);
    /// One money kind per unlock-table entry, in unlock order, whatever the level.
    std::vector<std::shared_ptr<const System::MoneyData>> GetAllUnlockedMoneyData(int currentLevel) const;
    /// The same, into a list the caller keeps (cleared first), so a warm round allocates nothing.
    void GetAllUnlockedMoneyData(int currentLevel,
                                 std::vector<std::shared_ptr<const System::MoneyData>>& out) const;
    const std::vector<std::shared_ptr<const System::MoneyData>>& GetAllMoneyData() const {
        return _moneyDatas;
    }

    /// Read-only views for inspection and tests.
    const std::vector<std::shared_ptr<MechanicConfigData>>& allMechanics() const { return _allMechanics; }
    const std::vector<MoneyUnlock>& moneyUnlockData() const { return _moneyUnlockData; }
    const std::vector<glm::vec4>& availableColors() const { return _availableColors; }

private:
    void CreateCounts(System::LevelData& data) const;
    void CreateMoneyData(System::LevelData& data) const;
    void CreateColors(System::LevelData& data);
    void CreateMechanicData(System::LevelData& data) const;
    static void AddMechanic(System::Mechanics mechanic, System::LevelData& data);
    std::shared_ptr<const System::MoneyData> FindMoneyData(const std::string& id) const;
    std::shared_ptr<const System::MoneyData> FallbackMoneyData() const;

    std::vector<std::shared_ptr<const System::MoneyData>> _moneyDatas;
    std::vector<std::shared_ptr<MechanicConfigData>> _allMechanics;
    std::vector<glm::vec4> _availableColors;
    LevelConfigData _levelConfigData;
    std::vector<MoneyUnlock> _moneyUnlockData;
};

}  // namespace Game::Config
