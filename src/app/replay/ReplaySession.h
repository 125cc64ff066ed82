#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/replay/ReplayFile.h"

namespace engine {
class GameObject;
class InputSystem;
class SceneManager;
}  // namespace engine

namespace Game::App {

/// The state a replay must reach bit for bit: every scene object's transform (leaving out
/// `skip`, the bot, which a replay does not have) and the player record's JSON.
uint64_t GameStateHash(const engine::SceneManager& scenes, const engine::GameObject* skip);

/// What GameStateHash hashes, taken at one moment, to be hashed later (on another thread).
struct GameStateSnapshot {
    std::string Scenes;
    std::string Record;
    /// Takes the state now; the buffers keep their room from earlier snapshots.
    void Take(const engine::SceneManager& scenes, const engine::GameObject* skip);
    /// Equal to GameStateHash at the moment of Take.
    uint64_t Hash() const;
};

/// Hashes snapshots on a thread of its own (at once where the build has none), in the order they
/// come, so the frame that takes one goes on at once. Spent snapshots come back for reuse, so a
/// long run stops allocating.
class SnapshotHasher {
public:
    SnapshotHasher() = default;
    ~SnapshotHasher();
    SnapshotHasher(const SnapshotHasher&) = delete;
    SnapshotHasher& operator=(const SnapshotHasher&) = delete;

    /// A snapshot to fill: a spent one when there is one.
    GameStateSnapshot Spare();
    /// Hashes `snapshot` for the caller's `tag`.
    void Submit(size_t tag, GameStateSnapshot snapshot);
    /// Waits until every submitted snapshot is hashed and hands over (tag, hash) in order.
    std::vector<std::pair<size_t, uint64_t>> TakeAll();

private:
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<std::pair<size_t, GameStateSnapshot>> _jobs;
    std::vector<std::pair<size_t, uint64_t>> _done;
    std::vector<GameStateSnapshot> _spare;
    bool _busy = false;
    bool _stop = false;
    std::thread _thread;
};

/// The configuration and remote settings a run uses, as one digest.
uint64_t ConfigDigest(const std::string& environment, const std::string& configUrl,
                      const std::string& remoteSettingsText);

/// The remote settings a run reads: the file given on the command line, else the data directory's.
std::string RemoteSettingsText(const std::string& remoteSettingsOption, const std::string& dataDir);

/// Writes a run down frame by frame. Created before the first frame, it notes the data
/// directory's start files; then each frame's time step, input and, once a second, its hash.
class ReplayRecorder {
public:
    ReplayRecorder(engine::InputSystem& input, uint32_t seed, std::string environment, std::string configUrl,
                   const std::string& dataDir, const std::string& remoteSettingsText);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Before the frame's step, which brings the frame's input.
    void BeginFrame();
    /// After the step: whether a second of game time has passed, so the frame needs a hash.
    bool WantsHash(double gameTime) const;
    /// After the step: the time step it took, the game time now, and the hash when wanted.
    void EndFrame(float deltaTime, double gameTime, uint64_t hash);
    /// The same, with the state taken from the scenes when a hash is wanted, and hashed off the
    /// main thread; the recording holds the hash by the time it is read or written.
    void EndFrame(float deltaTime, double gameTime, const engine::SceneManager& scenes,
                  const engine::GameObject* skip);
    /// The run's end: writes the file. False (with the reason) when it cannot be written.
    bool Finish(const std::string& path, uint64_t finalHash, uint64_t configDigest,
                const std::string& dataDir, std::string& error);
    /// Between frames, while the run goes on: the file Finish would write if the run ended now in
    /// state `hashNow` (once closed, the recording as it was closed). Recording carries on.
    std::string SerializeSoFar(uint64_t hashNow, uint64_t configDigest, const std::string& dataDir);

    /// Past this many frames the recording closes: the run goes on unrecorded. Room for them all
    /// is set aside at once (pages count only once written), so the recording is never copied
    /// into a larger block, holding both, as it grows.
    void SetFrameLimit(size_t frames);
    /// The limit was reached and the state there must be given as the recording's end.
    bool needsClose() const { return !_closed && _file.Frames.size() >= _frameLimit; }
    void Close(uint64_t finalHash);
    bool closed() const { return _closed; }

    const ReplayFile& file() const {
        SettleHashes();
        return _file;
    }

private:
    void KeepDeviceId(const std::string& dataDir);
    /// Writes the hashes still being worked out into their checkpoints.
    void SettleHashes() const;

    engine::InputSystem& _input;
    mutable ReplayFile _file;
    mutable std::unique_ptr<SnapshotHasher> _hasher;  // made with the first checkpoint hashed so
    double _lastTime = 0.0;
    size_t _frameLimit = SIZE_MAX;
    bool _closed = false;
};

/// The recordings the game keeps of its own last runs, newest first: "replay_1.bin" to
/// "replay_{kKeptRuns}.bin" in the data directory's "replays" folder.
struct KeptReplays {
    static constexpr int kKeptRuns = 5;
    /// About thirty minutes at 60 frames a second; a longer run keeps its first half hour.
    static constexpr size_t kFrameLimit = 60 * 60 * 30;
    static std::string Folder(const std::string& dataDir);
    static std::string Newest(const std::string& dataDir);
    /// Drops the oldest, moves the rest down one and writes `bytes` as the newest.
    static bool Keep(const std::string& dataDir, const std::string& bytes, std::string& error);
};

/// Reads and checks a replay file. On failure prints why and returns nothing; `exitCode` is 2.
std::optional<ReplayFile> LoadReplay(const std::string& path, int& exitCode);

/// A scratch data directory holding a replay's start files, removed with this object.
class ReplayDataDirectory {
public:
    explicit ReplayDataDirectory(const ReplayFile& file);
    ~ReplayDataDirectory();
    ReplayDataDirectory(const ReplayDataDirectory&) = delete;
    ReplayDataDirectory& operator=(const ReplayDataDirectory&) = delete;
    /// Empty when it could not be made.
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

}  // namespace Game::App
