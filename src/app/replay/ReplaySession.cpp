/*
 * Records a run while it is played, keeps recordings on disk and prepares a saved one for playing
 * back. For each frame BeginFrame opens an entry, the input system's hook adds events to it, and
 * EndFrame fills in the time step and, when a new second starts, a checkpoint. A checkpoint's hash
 * may still be in work on the SnapshotHasher's thread, so the recording is settled before it is
 * read or written. Finish and SerializeSoFar turn it into bytes; LoadReplay and
 * ReplayDataDirectory go the other way, from a file to a checked replay and a folder to run it
 * from.
 */
#include "app/replay/ReplaySession.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "config/GameConfigManagerBase.h"
#include "engine/core/StateHash.h"
#include "engine/core/Threads.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Screen.h"
#include "scenes/ContainerManager.h"
#include "sdk/AnswerTape.h"
#include "userdata/UserDataManager.h"

namespace Game::App {

uint64_t GameStateHash(const engine::SceneManager& scenes, const engine::GameObject* skip) {
    GameStateSnapshot snapshot;
    snapshot.Take(scenes, skip);
    return snapshot.Hash();
}

void GameStateSnapshot::Take(const engine::SceneManager& scenes, const engine::GameObject* skip) {
    engine::AppendSceneTransforms(scenes, skip, Scenes);
    // Cleared first, so that without a container, a user manager or progress the record counts as
    // empty and not as the text of an earlier snapshot.
    Record.clear();
    engine::Container* app = Game::Installers::ContainerManager::MainContainer;
    auto* user = app ? app->TryResolve<Game::User::UserDataManager>() : nullptr;
    if (user && user->Progress) Record = user->Progress->ToJson();
}

uint64_t GameStateSnapshot::Hash() const {
    engine::StateHash scenes;
    // The scenes are reduced to a value of fixed size before the record is added, so text cannot
    // shift from one part to the other and leave the hash unchanged.
    scenes.Add(Scenes);
    engine::StateHash hash;
    hash.AddValue(scenes.value());
    hash.Add(Record);
    return hash.value();
}

SnapshotHasher::~SnapshotHasher() {
    {
        // The flag is set under the lock so that the worker cannot miss it between testing its
        // condition and going to sleep. Jobs still queued are hashed before the join returns.
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

GameStateSnapshot SnapshotHasher::Spare() {
    std::lock_guard lock(_mutex);
    if (_spare.empty()) return {};
    GameStateSnapshot s = std::move(_spare.back());
    _spare.pop_back();
    return s;
}

void SnapshotHasher::Submit(size_t tag, GameStateSnapshot snapshot) {
    // A build without threads (the browser's) hashes each snapshot at once, in the same order.
    if constexpr (!engine::kHasThreads) {
        _done.emplace_back(tag, snapshot.Hash());
        _spare.push_back(std::move(snapshot));
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _jobs.emplace_back(tag, std::move(snapshot));
        // The thread starts with the first job, so a hasher that gets none never has one. Run
        // first waits for the mutex held here.
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
    }
    _wake.notify_one();
}

std::vector<std::pair<size_t, uint64_t>> SnapshotHasher::TakeAll() {
    std::unique_lock lock(_mutex);
    // An empty queue is not enough: the worker takes a job off before hashing it, and _busy covers
    // the time until its result is in _done.
    _idle.wait(lock, [this] { return _jobs.empty() && !_busy; });
    return std::exchange(_done, {});
}

void SnapshotHasher::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
        // Stopping alone does not end the loop; it goes on until the queue is empty.
        if (_jobs.empty()) return;  // stopping, with nothing left to hash
        auto [tag, snapshot] = std::move(_jobs.front());
        _jobs.pop_front();
        _busy = true;
        // Hashing happens without the lock, so that Submit and Spare on the main thread need not
        // wait for it.
        lock.unlock();
        const uint64_t hash = snapshot.Hash();
        lock.lock();
        _busy = false;
        _done.emplace_back(tag, hash);
        _spare.push_back(std::move(snapshot));
        if (_jobs.empty()) _idle.notify_all();
    }
}

// Folds the environment, the address, two built-in configuration texts and the remote settings
// into one value. A resource that cannot be loaded counts as empty text.
uint64_t ConfigDigest(const std::string& environment, const std::string& configUrl,
                      const std::string& remoteSettingsText) {
    using Helpers::Config::GameConfigManagerBase;
    engine::StateHash hash;
    for (const std::string& part :
         {environment, configUrl, GameConfigManagerBase::LoadTextResource("Configs/config").value_or(""),
          GameConfigManagerBase::LoadTextResource("Configs/config_development").value_or(""),
          remoteSettingsText}) {
        // Each part's length goes in before its text, so "ab" then "c" differs from "a" then "bc".
        hash.AddValue(part.size());
        hash.Add(part);
    }
    return hash.value();
}

// A path given as an option wins outright: if it cannot be read the result is empty, with no
// second try in the data directory.
std::string RemoteSettingsText(const std::string& remoteSettingsOption, const std::string& dataDir) {
    const std::string path = !remoteSettingsOption.empty()
                                 ? remoteSettingsOption
                                 : (std::filesystem::path(dataDir) / "remote_settings.json").string();
    return engine::ReadFile(path).value_or("");
}

// Reads the start files at once, so it must run before the game changes them. Files that cannot be
// read are left out. The input hook holds a pointer to this object, which is why the recorder must
// stay in place and the input system must outlive it.
ReplayRecorder::ReplayRecorder(engine::InputSystem& input, uint32_t seed, std::string environment,
                               std::string configUrl, const std::string& dataDir,
                               const std::string& remoteSettingsText)
    : _input(input) {
    _file.GameVersion = Helpers::Config::GameConfigManagerBase::ApplicationVersion();
    _file.Environment = std::move(environment);
    _file.ConfigUrl = std::move(configUrl);
    _file.Seed = seed;
    _file.ScreenWidth = engine::Screen::width();
    _file.ScreenHeight = engine::Screen::height();
    for (const std::string& name : ReplayFile::StartFileNames()) {
        if (name == "remote_settings.json") continue;  // the settings in force, from wherever they came
        if (auto bytes = engine::ReadFile((std::filesystem::path(dataDir) / name).string()))
            _file.StartFiles.emplace_back(name, std::move(*bytes));
    }
    if (!remoteSettingsText.empty())
        _file.StartFiles.emplace_back("remote_settings.json", remoteSettingsText);
    _input.onEventTaken = [this](const engine::InputEvent& e) {
        // Events taken before the first BeginFrame have no frame to belong to and are dropped.
        if (!_file.Frames.empty()) _file.Frames.back().Events.push_back(e);
    };
}

ReplayRecorder::~ReplayRecorder() {
    _input.onEventTaken = nullptr;
}

void ReplayRecorder::SetFrameLimit(size_t frames) {
    _frameLimit = frames;
    // Room is set aside only up to kFrameLimit, 108000 frames. A larger limit, such as SIZE_MAX
    // for no limit, would ask for an impossible block, so there the list grows as needed.
    if (frames <= KeptReplays::kFrameLimit) _file.Frames.reserve(frames);
}

void ReplayRecorder::BeginFrame() {
    if (!_closed) _file.Frames.push_back({});
}

void ReplayRecorder::Close(uint64_t finalHash) {
    SettleHashes();
    _file.FinalHash = finalHash;
    // The answers are copied before the tape is stopped, and only on the first close.
    if (!_closed && sdk::AnswerTape::Get().mode() == sdk::AnswerTape::Mode::Recording) {
        _file.Answers = sdk::AnswerTape::Get().recorded();
        sdk::AnswerTape::Get().Stop();
    }
    _closed = true;
    _input.onEventTaken = nullptr;
}

bool ReplayRecorder::WantsHash(double gameTime) const {
    // True when the whole second changes: from 3.98 to 4.01 it is, from 4.01 to 4.03 it is not. A
    // jump from 3.9 to 6.1 still gives a single checkpoint.
    return !_closed && std::floor(gameTime) > std::floor(_lastTime);
}

void ReplayRecorder::EndFrame(float deltaTime, double gameTime, uint64_t hash) {
    if (_closed) return;
    if (!_file.Frames.empty()) _file.Frames.back().DeltaTime = deltaTime;
    // Must come before _lastTime is updated, since WantsHash compares against the previous frame.
    // The list's size is this frame's number counted from 1, which is the range Parse accepts.
    if (WantsHash(gameTime)) _file.Checkpoints.push_back({static_cast<uint32_t>(_file.Frames.size()), hash});
    _lastTime = gameTime;
}

void ReplayRecorder::EndFrame(float deltaTime, double gameTime, const engine::SceneManager& scenes,
                              const engine::GameObject* skip) {
    if (_closed || !WantsHash(gameTime)) {
        // The 0 is never stored: on this path the other overload adds no checkpoint.
        EndFrame(deltaTime, gameTime, 0);
        return;
    }
    if (!_hasher) _hasher = std::make_unique<SnapshotHasher>();
    GameStateSnapshot snapshot = _hasher->Spare();
    snapshot.Take(scenes, skip);
    // Adds the checkpoint with 0 as a placeholder. WantsHash was true just above and nothing has
    // changed since, so the checkpoint is certain to exist and its index can serve as the tag.
    EndFrame(deltaTime, gameTime, 0);
    _hasher->Submit(_file.Checkpoints.size() - 1, std::move(snapshot));
}

void ReplayRecorder::SettleHashes() const {
    if (!_hasher) return;
    // Waits for the worker, then fills in the placeholders by index. Checkpoints are only ever
    // appended, so a tag stays valid. Being const, this works on the mutable _file so that file()
    // can call it.
    for (const auto& [index, hash] : _hasher->TakeAll()) _file.Checkpoints[index].Hash = hash;
}

void ReplayRecorder::KeepDeviceId(const std::string& dataDir) {
    // A fresh data directory makes its device id during the run, from the OS random source;
    // the replay starts with it so that it reads the same id instead of drawing a new one.
    const bool haveId = std::any_of(_file.StartFiles.begin(), _file.StartFiles.end(),
                                    [](const auto& f) { return f.first == "device_id"; });
    if (!haveId)
        if (auto id = engine::ReadFile((std::filesystem::path(dataDir) / "device_id").string()))
            _file.StartFiles.emplace_back("device_id", std::move(*id));
}

bool ReplayRecorder::Finish(const std::string& path, uint64_t finalHash, uint64_t configDigest,
                            const std::string& dataDir, std::string& error) {
    // A recording closed earlier, at its frame limit, keeps the hash it was closed with, and
    // finalHash is ignored.
    if (!_closed) Close(finalHash);
    SettleHashes();
    _file.ConfigDigest = configDigest;
    KeepDeviceId(dataDir);
    // An empty path puts the recording among the kept runs; otherwise it goes to exactly the path
    // given.
    return path.empty() ? KeptReplays::Keep(dataDir, _file.Serialize(), error)
                        : engine::WriteFileAtomic(path, _file.Serialize(), &error);
}

std::string ReplayRecorder::SerializeSoFar(uint64_t hashNow, uint64_t configDigest,
                                           const std::string& dataDir) {
    SettleHashes();
    _file.ConfigDigest = configDigest;
    KeepDeviceId(dataDir);
    // A closed recording already has its ending, so hashNow is not used.
    if (_closed) return _file.Serialize();
    // The ending is lent to the recording for the copy and taken back: a long run is megabytes,
    // and a second copy of its frames only to add an ending would hold them twice.
    _file.FinalHash = hashNow;
    if (sdk::AnswerTape::Get().mode() == sdk::AnswerTape::Mode::Recording)
        _file.Answers = sdk::AnswerTape::Get().recorded();
    std::string bytes = _file.Serialize();
    _file.FinalHash = 0;
    // The tape has not been stopped and still holds its answers, so the next export or Close
    // copies the full list again.
    _file.Answers.clear();
    return bytes;
}

std::string KeptReplays::Folder(const std::string& dataDir) {
    return (std::filesystem::path(dataDir) / "replays").string();
}

std::string KeptReplays::Newest(const std::string& dataDir) {
    return (std::filesystem::path(Folder(dataDir)) / "replay_1.bin").string();
}

bool KeptReplays::Keep(const std::string& dataDir, const std::string& bytes, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path folder = Folder(dataDir);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    auto name = [&](int i) { return folder / ("replay_" + std::to_string(i) + ".bin"); };
    fs::remove(name(kKeptRuns), ec);
    // Works from the oldest down so that each target is already free: with five runs kept, 4
    // becomes 5, then 3 becomes 4, until 1 becomes 2. The opposite order would overwrite files not
    // yet moved. Gaps in the numbering are skipped.
    for (int i = kKeptRuns - 1; i >= 1; --i)
        if (fs::exists(name(i), ec)) fs::rename(name(i), name(i + 1), ec);
    return engine::WriteFileAtomic(name(1).string(), bytes, &error);
}

std::optional<ReplayFile> LoadReplay(const std::string& path, int& exitCode) {
    // Set up front so that every early return reports failure; only the last step changes it to 0.
    exitCode = 2;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        std::cerr << "mintline: cannot read the replay '" << path << "': " << ec.message() << "\n";
        return std::nullopt;
    }
    // Checked from the size on disk, before the whole file is read into memory.
    if (size > ReplayFile::kMaxFileBytes) {
        std::cerr << "mintline: the replay '" << path << "' is too large to be one\n";
        return std::nullopt;
    }
    auto bytes = engine::ReadFile(path);
    if (!bytes) {
        std::cerr << "mintline: cannot read the replay '" << path << "'\n";
        return std::nullopt;
    }
    auto parsed = ReplayFile::Parse(*bytes);
    if (!parsed.File) {
        std::cerr << "mintline: cannot replay '" << path << "': " << parsed.Message << "\n";
        return std::nullopt;
    }
    const std::string& ours = Helpers::Config::GameConfigManagerBase::ApplicationVersion();
    // The versions must match as exact text. Even a sound file is refused otherwise.
    if (parsed.File->GameVersion != ours) {
        std::cerr << "mintline: cannot replay '" << path << "': it was recorded by version "
                  << parsed.File->GameVersion << " and this is version " << ours << "\n";
        return std::nullopt;
    }
    exitCode = 0;
    return std::move(parsed.File);
}

ReplayDataDirectory::ReplayDataDirectory(const ReplayFile& file) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "mintline-replay-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so from here on pattern is the real
    // folder.
    if (ec || !mkdtemp(pattern.data())) return;
    // Names are checked against the fixed list when the file is read; nothing else is written.
    for (const auto& [name, bytes] : file.StartFiles)
        if (!engine::WriteFileAtomic((std::filesystem::path(pattern) / name).string(), bytes)) {
            std::filesystem::remove_all(pattern, ec);
            return;
        }
    // Set only once every start file is written. Until then path() is empty, and a failure halfway
    // removes the folder here, because the destructor does nothing for an empty path.
    _path = pattern;
}

ReplayDataDirectory::~ReplayDataDirectory() {
    if (_path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

}  // namespace Game::App
