#pragma once
#include <cstdint>
#include <string_view>

namespace Game::App {

/// The checksum in a replay file's header: 64-bit FNV-1a over the body. Part of the file
/// format, so it is pinned here rather than borrowed from the engine's state hash, and it
/// needs nothing beyond this header (the fuzz target builds the reader alone).
inline uint64_t ReplayChecksum(std::string_view body) {
    // Not FNV's published offset basis (a digit short), but the one every written file used.
    uint64_t h = 1469598103934665603ull;
    for (const char c : body) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace Game::App
