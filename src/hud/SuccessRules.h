#pragma once
#include <cstdint>
#include <string>

namespace Game::UI::Popup {

/// The level payout and the end-of-level choice, kept free of scene objects so they can be
/// checked against the reward table directly.
namespace SuccessRules {

/// Level base shared by the payout and the money-catch bonus: (log2(completed + 3))^2 * 30,
/// rounded to the nearest integer with ties to even. Negative counts are read as 0.
int LevelBase(int completedLevel);
inline int64_t PlainReward(int completedLevel) {
    return int64_t{LevelBase(completedLevel)} * 100;
}
inline int64_t VideoReward(int completedLevel) {
    return int64_t{LevelBase(completedLevel)} * 300;
}

/// Adds a reward to the balance without wrapping past the largest amount the record can hold.
int32_t AddMoney(int32_t current, int64_t reward);

/// The bar's percentage: the fill in whole percent, cut (not rounded) so 99.9 % never reads 100.
int Percentage(float fill);

enum class LevelEndStep { MoneyCatch, Gift, Map, NextLevel };

struct LevelEndInput {
    int Level = 0;           // the level just completed
    int CompletedLevel = 0;  // after the increment
    int BonusPerLevel = 5;
    float GiftPerLevel = 5.0f;
    int OwnedGifts = 0;
    int GiftCount = 0;
    bool MapHasNew = false;
};

/// Bonus beats gift beats map beats the next level.
LevelEndStep DecideLevelEnd(const LevelEndInput& in);
bool IsBonusLevel(int level, int bonusPerLevel);
bool IsGiftLevel(int level, float giftPerLevel);

/// The milestone levels that send an attribution event, and their settings.
struct MilestoneTokens {
    static inline std::string Level9 = "m9lvqa";
    static inline std::string Level19 = "m19lvb";
    static inline std::string Level29 = "m29lvc";
};
/// The token to send once `completedLevel` (after the increment) is reached; empty for others.
std::string MilestoneToken(int completedLevel);

}  // namespace SuccessRules
}  // namespace Game::UI::Popup
