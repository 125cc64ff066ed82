/*
 * Turns a count of completed levels into a payout base, adds rewards to a balance with clamping,
 * and picks the step that follows a level. No function changes shared state; MilestoneToken alone
 * reads some, the static tokens. DecideLevelEnd tests its conditions in priority order, using
 * IsBonusLevel and IsGiftLevel.
 */
#include "hud/SuccessRules.h"

#include <cmath>
#include <limits>

namespace Game::UI::Popup::SuccessRules {

int LevelBase(int completedLevel) {
    if (completedLevel < 0) completedLevel = 0;
    // Adding 3 keeps the logarithm above zero at level 0. For 1 completed level log2(4) is 2, so
    // raw is 120; for 0 it is about 75.36, which rounds to 75.
    const double l = std::log2(static_cast<double>(completedLevel) + 3.0);
    const double raw = l * l * 3000.0 / 100.0;
    // Explicit half-to-even, so the result never depends on the floating-point rounding mode.
    const double lower = std::floor(raw);
    const double diff = raw - lower;
    double rounded = lower;
    if (diff > 0.5)
        rounded = lower + 1.0;
    else if (diff == 0.5)
        rounded = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    return static_cast<int>(rounded);
}

int32_t AddMoney(int32_t current, int64_t reward) {
    const int64_t sum = int64_t{current} + reward;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

int Percentage(float fill) {
    // A hair of tolerance so fills such as 0.29 that float stores just below do not lose a point.
    return static_cast<int>(static_cast<double>(fill) * 100.0 + 1e-4);
}

bool IsBonusLevel(int level, int bonusPerLevel) {
    return bonusPerLevel != 0 && level % bonusPerLevel == 0;
}

bool IsGiftLevel(int level, float giftPerLevel) {
    // Level 4 counts even when the interval is 0; with an interval of 5 the next gift levels are 9
    // and 14.
    if (level == 4) return true;
    if (giftPerLevel == 0.0f) return false;
    return std::fmod(static_cast<float>(level - 4), giftPerLevel) == 0.0f;
}

LevelEndStep DecideLevelEnd(const LevelEndInput& in) {
    if (IsBonusLevel(in.Level, in.BonusPerLevel)) return LevelEndStep::MoneyCatch;
    // Owning the full gift count skips this step, so the choice falls through to the map test.
    if (in.OwnedGifts < in.GiftCount && IsGiftLevel(in.Level, in.GiftPerLevel)) return LevelEndStep::Gift;
    if (in.MapHasNew && in.CompletedLevel > 2) return LevelEndStep::Map;
    return LevelEndStep::NextLevel;
}

std::string MilestoneToken(int completedLevel) {
    switch (completedLevel) {
        case 9:
            return MilestoneTokens::Level9;
        case 19:
            return MilestoneTokens::Level19;
        case 29:
            return MilestoneTokens::Level29;
        default:
            return {};
    }
}

}  // namespace Game::UI::Popup::SuccessRules
