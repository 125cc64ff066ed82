#pragma once
#include <string>

namespace Game::Controllers {

/// Result of one drained tube.
enum class SuccessState { Success = 0, FullSuccess = 1, Fail = 2 };

/// Tube ids in activation order; only the number is used (the first tube is Blue, 0).
enum class ColorSteps { Blue = 0, Red = 1, Yellow = 2, Black = 3 };

/// The colour machine's rules, apart from any scene object.
namespace ColorScoring {

/// Half-widths of the two bands around a tube's mark.
struct Bands {
    float Success = 0.0f;
    float Perfect = 0.0f;
};

/// The bands of a difficulty variant: "A" narrow, "B" wide, anything else keeps `current`.
Bands BandsFor(const std::string& tubeDifficulty, Bands current);

/// The verdict for a column stopped at `level` with its mark at `mark`. Both bands are open
/// intervals: a level exactly a half-width away is outside that band.
SuccessState Evaluate(float mark, float level, const Bands& bands);

/// What one tube adds to the machine's progress, in single precision like the running sum.
float ProgressShare(SuccessState state, int tubeCount);

/// The share of bad notes left by a finished machine, 0 to 200: (1 - progress) x 200 truncated
/// towards zero, computed in single precision.
int BadMoneyPercentage(float progressValue);

/// The range a mark is drawn from for a plane-position variant: "A" high, "B" low, anything
/// else fixed at the middle (min == max).
struct MarkRange {
    float Min = 0.5f;
    float Max = 0.5f;
};
MarkRange MarkRangeFor(const std::string& tubePlanePosition);

/// Draining speed per second of held finger for a flow speed (4500 gives 0.225).
inline constexpr float DrainPerSecond(float flowSpeed) {
    return flowSpeed / 20000.0f;
}

}  // namespace ColorScoring
}  // namespace Game::Controllers
