#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/Touch.h"
#include "sdk/AnswerTape.h"

namespace Game::App {

/// One run of the game as a file: what it started from, the input of every frame, and the
/// state hashes it reached. Little-endian, behind a header with a length and a checksum.
struct ReplayFile {
    static constexpr uint32_t kFormat = 2;
    /// No real run comes near this; a larger file is not a replay.
    static constexpr size_t kMaxFileBytes = (512ull << 20) + 64;

    struct Frame {
        float DeltaTime = 0.0f;
        std::vector<engine::InputEvent> Events;
    };
    /// The state after a frame; one per second of game time.
    struct Checkpoint {
        uint32_t Frame = 0;  // frames run, counting from 1
        uint64_t Hash = 0;
    };

    std::string GameVersion;
    std::string Environment;
    /// The configuration server's address the run used (it is part of the digest).
    std::string ConfigUrl;
    uint32_t Seed = 0;
    /// The configuration and remote settings in force.
    uint64_t ConfigDigest = 0;
    /// The screen in pixels: the UI is laid out from it, so a replay needs the same one.
    int32_t ScreenWidth = 1080, ScreenHeight = 1920;
    /// Files of the data directory the run started from, by name (only StartFileNames()).
    std::vector<std::pair<std::string, std::string>> StartFiles;
    std::vector<Frame> Frames;
    /// What the network, the remote settings, adverts and notifications answered, in order.
    std::vector<sdk::AnswerTape::Answer> Answers;
    std::vector<Checkpoint> Checkpoints;
    uint64_t FinalHash = 0;

    /// The data-directory files a run reads at start-up; nothing else is kept or restored.
    static const std::vector<std::string>& StartFileNames();

    std::string Serialize() const;

    enum class Problem { None, NotAReplay, Truncated, Damaged, OtherFormat };
    struct ParseResult;
    /// Reads a file made by Serialize; any other bytes come back as a problem with its reason.
    static ParseResult Parse(std::string_view bytes);
};

struct ReplayFile::ParseResult {
    std::optional<ReplayFile> File;
    Problem Error = Problem::None;
    std::string Message;
};

}  // namespace Game::App
