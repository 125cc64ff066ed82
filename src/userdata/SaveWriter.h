#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace Helpers::User {

/// Writes the player record off the main thread, one file write at a time and in the order
/// asked. Only the newest record waiting matters, so a newer one replaces one not yet started.
/// A failed write is kept and tried again (by the next Submit, or every few seconds) until it
/// lands, so a full disk loses nothing of the run once space is back.
class SaveWriter {
public:
    static constexpr const char* kLogName = "Helpers.User.PrefsManager";

    /// `backupPath` receives the same bytes after each successful write of `path`.
    SaveWriter(std::string path, std::string backupPath, std::string directory);
    /// Writes what is still waiting (one last try when it keeps failing), then stops.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    /// Queues these bytes as the newest record; `summary` goes into the log line.
    void Submit(std::string_view bytes, std::string_view summary);
    /// Waits until nothing waits or is being written; true when the newest record is on disk.
    /// When writing keeps failing it makes one more attempt and returns false.
    [[nodiscard]] bool Flush();
    /// False while the newest record could not be written yet.
    bool healthy() const;
    /// Drops anything waiting (the file is about to be deleted).
    void Discard();
    /// Flushes every writer of this file in the process, so a reader sees the newest record.
    static void FlushAllFor(const std::string& path);

private:
    struct Job {
        std::string bytes;
        std::string summary;
        uint64_t serial = 0;
    };
    void Run();
    /// The threadless build's write of the pending record, on the caller's thread.
    void WritePendingNow();
    bool Write(const Job& job);
    /// Drops the pending record once written, keeping its room for the next Submit.
    void RetirePending();
    /// Copies the pending record into `_taken` for writing, reusing its room.
    const Job& TakePending();

    const std::string _path;
    const std::string _backupPath;
    const std::string _directory;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::optional<Job> _pending;
    Job _spare;  // a written record's buffers, for the next Submit
    Job _taken;  // the record being written, only touched by the writing thread
    bool _writing = false;
    bool _stopping = false;
    bool _lastFailed = false;
    bool _retryNow = false;
    uint64_t _attempts = 0;  // writes started, so Flush can tell a new failure from an old
    uint64_t _lastFailedAttempt = 0;
    int _failedInARow = 0;  // since the last success, for the log
    uint64_t _submitted = 0;
    uint64_t _written = 0;
    std::thread _thread;
};

}  // namespace Helpers::User
