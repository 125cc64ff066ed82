/*
 * Draws every random number from one shared generator, seeded from the system on first use unless
 * InitState reseeds it.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& Generator() {
    static std::mt19937 gen(std::random_device{}());
    return gen;
}
}  // namespace

void Random::InitState(uint32_t seed) {
    Generator().seed(seed);
}

int Random::Range(int min, int max) {
    // An empty range draws nothing, so it does not advance the sequence.
    if (max <= min) return min;
    // Unsigned span so that Range(INT_MIN, INT_MAX) does not overflow.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    // Range(-2, 3) has span 5, draws 0 to 4 and returns -2 to 2.
    std::uniform_int_distribution<uint32_t> dist(0, span - 1);
    return static_cast<int>(static_cast<int64_t>(min) + dist(Generator()));
}

float Random::value() {
    return static_cast<float>(static_cast<double>(Generator()()) / static_cast<double>(std::mt19937::max()));
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

}  // namespace engine
