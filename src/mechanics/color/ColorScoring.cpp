/*
 * Turns a tube's difficulty variant into tolerance bands, judges a stopped column against them,
 * and converts the verdicts into progress and finally a share of bad notes.
 */
#include "mechanics/color/ColorScoring.h"

namespace Game::Controllers::ColorScoring {

Bands BandsFor(const std::string& tubeDifficulty, Bands current) {
    if (tubeDifficulty == "A") return {0.2f, 0.06f};
    if (tubeDifficulty == "B") return {0.6f, 0.1f};
    return current;
}

SuccessState Evaluate(float mark, float level, const Bands& bands) {
    // The narrow band is tested first because it lies inside the wide one. With variant "A" and a
    // mark of 0.5, level 0.55 returns here, 0.65 is a plain success and 0.75 fails.
    if (mark - bands.Perfect < level && level < mark + bands.Perfect) return SuccessState::FullSuccess;
    if (mark - bands.Success < level && level < mark + bands.Success) return SuccessState::Success;
    return SuccessState::Fail;
}

float ProgressShare(SuccessState state, int tubeCount) {
    if (tubeCount <= 0) return 0.0f;
    switch (state) {
        case SuccessState::FullSuccess:
            return 1.0f / static_cast<float>(tubeCount);
        case SuccessState::Success:
            // A plain success earns four fifths of a full one: 0.2 instead of 0.25 with four
            // tubes.
            return 0.8f / static_cast<float>(tubeCount);
        case SuccessState::Fail:
            break;
    }
    return 0.0f;
}

int BadMoneyPercentage(float progressValue) {
    // Single precision on purpose: three plain successes give 39, five give 40.
    const float product = (1.0f - progressValue) * 200.0f;
    return static_cast<int>(product);
}

MarkRange MarkRangeFor(const std::string& tubePlanePosition) {
    if (tubePlanePosition == "A") return {0.65f, 0.9f};
    if (tubePlanePosition == "B") return {0.1f, 0.4f};
    return {};
}

}  // namespace Game::Controllers::ColorScoring
