#pragma once
#include <cstdint>

namespace engine {

/// The one global random generator; a seed from the command line makes a run repeatable.
class Random {
public:
    static void InitState(uint32_t seed);
    /// Uniform over [min, max); returns min when max <= min.
    static int Range(int min, int max);
    /// Uniform over [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform over [0, 1].
    static float value();
};

}  // namespace engine
