#include "config/GameRules.h"

namespace Game::Config {

void GameRules::Reset() {
    // Copying from a string (not a literal) also keeps g++ 12 from a false -Wrestrict alarm.
    static const std::string kDefaultVariant = "A";
    InterstitialCounter = 30.0f;
    LoseItTimer = 3.0f;
    GiftPerLevel = 5.0f;
    AdPattern = kDefaultVariant;
    BonusPerLevel = 5;
    MapCloseButton = kDefaultVariant;
    TubePlanePosition = kDefaultVariant;
    TubeDifficulty = kDefaultVariant;
    StartButton = kDefaultVariant;
    LevelDatas.clear();
}

const System::LevelDatas* GameRules::FindLevelDatas(int level) {
    for (const System::LevelDatas& plan : LevelDatas)
        if (plan.Level == level) return &plan;
    return nullptr;
}

}  // namespace Game::Config
