/*
 * Offers stateless noise in layers: Hash scrambles an integer, Rand01 scales it, ValueNoise blends
 * hashed grid corners and Fbm sums several octaves of that.
 */
#pragma once
#include <cmath>
#include <cstdint>

// Hash-based randomness: the same inputs give the same bytes on every run and every thread.
namespace art {

inline uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

/// Uniform in [0, 1).
inline float Rand01(uint32_t seed, uint32_t i) {
    // Dropping 8 bits leaves 24, which a float holds exactly, so the result cannot round up to 1.
    return float(Hash(seed * 0x9E3779B9U + i) >> 8) / 16777216.0f;
}
inline float RandRange(uint32_t seed, uint32_t i, float lo, float hi) {
    return lo + (hi - lo) * Rand01(seed, i);
}

/// Smooth value noise in [0, 1].
inline float ValueNoise(float x, float y, uint32_t seed) {
    // floor rather than a cast, so negatives fall in the right cell: -0.25 gives cell -1 and
    // fraction 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto h = [&](int a, int b) {
        return Rand01(seed, (uint32_t(a) * 73856093U) ^ (uint32_t(b) * 19349663U));
    };
    float v0 = h(ix, iy) + (h(ix + 1, iy) - h(ix, iy)) * tx;
    float v1 = h(ix, iy + 1) + (h(ix + 1, iy + 1) - h(ix, iy + 1)) * tx;
    return v0 + (v1 - v0) * ty;
}

inline float Fbm(float x, float y, uint32_t seed, int octaves = 4) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += ValueNoise(x, y, seed + uint32_t(o) * 101U) * amp;
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    // Four octaves weigh 0.9375 together; dividing restores the 0 to 1 range. At least one octave
    // is needed.
    return sum / norm;
}

}  // namespace art
