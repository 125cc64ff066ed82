#pragma once
#include <string>
#include <vector>

#include "model/LevelDatas.h"

namespace Game::Config {

/// Values read from the analytics SDK's remote settings when the configuration is applied:
/// A/B variants, ad pacing and the level plans. Shown here with their defaults.
class GameRules {
public:
    static inline float InterstitialCounter = 30.0f;
    static inline float LoseItTimer = 3.0f;
    static inline float GiftPerLevel = 5.0f;
    static inline std::string AdPattern = "A";
    static inline int BonusPerLevel = 5;
    static inline std::string MapCloseButton = "A";
    static inline std::string TubePlanePosition = "A";
    static inline std::string TubeDifficulty = "A";
    static inline std::string StartButton = "A";
    /// Plans in string order; looked up by level, first match wins.
    static inline std::vector<System::LevelDatas> LevelDatas;

    /// Back to the defaults above (tests, and a second start in one process).
    static void Reset();
    /// The first plan for this level, or null.
    static const System::LevelDatas* FindLevelDatas(int level);
};

}  // namespace Game::Config
