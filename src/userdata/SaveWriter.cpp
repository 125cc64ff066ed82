/*
 * Writes the player record to disk, on a background thread where the build has threads and inside
 * the call where it has none. Submit puts a record in a single pending slot with a rising serial;
 * the writer copies it out under `_mutex`, writes with the lock released, then clears the slot if
 * it still holds that serial. Flush compares `_written` with the serial it waits for. `_wake`
 * calls the worker and `_idle` reports a finished attempt.
 */
#include "userdata/SaveWriter.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/LogManager.h"
#include "engine/core/Threads.h"
#include "engine/platform/FileUtil.h"

namespace Helpers::User {
namespace {

using LogSystem::LogManager;

// How long a failed write waits before it is tried again without a newer record to prompt it.
constexpr auto kRetryInterval = std::chrono::seconds(2);

// The live writers of the process. FlushAllFor holds the mutex while it flushes, so no listed
// writer can be destroyed in the middle.
struct Registry {
    std::mutex mutex;
    std::vector<SaveWriter*> writers;
};

// A build without threads (the browser's) writes each save at once, in the same order and with
// the same atomic rule; everywhere else one background thread does.
constexpr bool kThreaded = engine::kHasThreads;

Registry& Writers() {
    static Registry r;
    return r;
}

}  // namespace

// The worker starts in the body, when the fields it uses are already constructed, and the writer
// is listed last, so FlushAllFor cannot reach it half built.
SaveWriter::SaveWriter(std::string path, std::string backupPath, std::string directory)
    : _path(std::move(path)), _backupPath(std::move(backupPath)), _directory(std::move(directory)) {
    if constexpr (kThreaded) _thread = std::thread([this] { Run(); });
    std::lock_guard lock(Writers().mutex);
    Writers().writers.push_back(this);
}

void SaveWriter::FlushAllFor(const std::string& path) {
    Registry& r = Writers();
    std::lock_guard lock(r.mutex);
    for (SaveWriter* w : r.writers)
        if (w->_path == path) (void)w->Flush();
}

SaveWriter::~SaveWriter() {
    {
        // Leaving the list first waits out a FlushAllFor in progress and keeps later ones away
        // from a dying writer.
        std::lock_guard lock(Writers().mutex);
        std::erase(Writers().writers, this);
    }
    (void)Flush();
    {
        // Set only after Flush: once `_stopping` is true a waiting Flush gives up and a failed
        // write ends the worker.
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    std::lock_guard lock(_mutex);
    if (_pending)
        LogManager::LogError(kLogName, "The newest progress (" + _pending->summary +
                                           ") could not be written to " + _path + " before the game stopped");
}

void SaveWriter::Submit(std::string_view bytes, std::string_view summary) {
    {
        std::lock_guard lock(_mutex);
        // A record not yet written is overwritten in place; otherwise the spare buffers are taken
        // back, so their room is reused.
        if (!_pending) _pending.emplace(std::move(_spare));
        _pending->bytes.assign(bytes);
        _pending->summary.assign(summary);
        _pending->serial = ++_submitted;
    }
    if constexpr (!kThreaded) {
        WritePendingNow();
        return;
    }
    _wake.notify_all();
}

void SaveWriter::RetirePending() {
    _spare = std::move(*_pending);
    _pending.reset();
}

// The copy lets Submit overwrite the pending record while the old bytes are still going to disk.
// Call with `_mutex` held and a record pending.
const SaveWriter::Job& SaveWriter::TakePending() {
    _taken.bytes.assign(_pending->bytes);
    _taken.summary.assign(_pending->summary);
    _taken.serial = _pending->serial;
    return _taken;
}

void SaveWriter::WritePendingNow() {
    std::unique_lock lock(_mutex);
    if (!_pending) return;
    const Job& job = TakePending();
    const uint64_t attempt = ++_attempts;
    lock.unlock();
    const bool ok = Write(job);
    lock.lock();
    if (ok) {
        _written = std::max(_written, job.serial);
        if (_pending && _pending->serial == job.serial) RetirePending();
        _lastFailed = false;
        _failedInARow = 0;
    } else {
        _lastFailed = true;
        _lastFailedAttempt = attempt;
        ++_failedInARow;
    }
}

bool SaveWriter::Flush() {
    if constexpr (!kThreaded) {
        WritePendingNow();  // a failed save gets its next try here
        std::lock_guard lock(_mutex);
        return _written >= _submitted;
    }
    std::unique_lock lock(_mutex);
    const uint64_t target = _submitted;
    // Failures of attempts up to `after` do not count here. With attempt 5 under way, its failure
    // is ignored, a failed 6 brings one more try, and a failed 7 returns false.
    uint64_t after = _attempts;
    // A failed write gets one more try at once for a waiting caller, not at the next retry.
    for (int retries = 1;; --retries) {
        if (_pending) _retryNow = true;
        _wake.notify_all();
        _idle.wait(lock, [&] { return _written >= target || _lastFailedAttempt > after || _stopping; });
        if (_written >= target) return true;
        if (_stopping || retries == 0) return false;
        after = _lastFailedAttempt;
    }
}

bool SaveWriter::healthy() const {
    std::lock_guard lock(_mutex);
    return !_lastFailed;
}

void SaveWriter::Discard() {
    std::unique_lock lock(_mutex);
    _pending.reset();
    // A write already started cannot be called back, so wait for it; otherwise it could put the
    // file back after the delete.
    if constexpr (kThreaded) _idle.wait(lock, [&] { return !_writing; });
    _written = _submitted;
    _lastFailed = false;
    _idle.notify_all();
}

void SaveWriter::Run() {
    std::unique_lock lock(_mutex);
    while (true) {
        if (!_pending) {
            if (_stopping) return;
            _wake.wait(lock);
            continue;
        }
        const Job& job = TakePending();
        const uint64_t attempt = ++_attempts;
        _writing = true;
        lock.unlock();
        const bool ok = Write(job);
        lock.lock();
        _writing = false;
        if (ok) {
            _written = std::max(_written, job.serial);
            // A newer record may have come in while this one was written; it stays pending.
            if (_pending && _pending->serial == job.serial) RetirePending();
            _lastFailed = false;
            _failedInARow = 0;
        } else {
            _lastFailed = true;
            _lastFailedAttempt = attempt;
            ++_failedInARow;
        }
        _idle.notify_all();
        if (ok) continue;
        if (_stopping) return;
        if (_retryNow) {
            _retryNow = false;
            continue;
        }
        // `job` still names the failed record, so a different pending serial means a newer one
        // arrived and is tried without waiting out the interval.
        _wake.wait_for(lock, kRetryInterval, [&] {
            return _stopping || _retryNow || (_pending && _pending->serial != job.serial);
        });
        _retryNow = false;
    }
}

// Locks `_mutex` itself, so callers must have released it. `_lastFailed` still describes the
// attempt before this one, which limits the error to the first failure in a row and the recovery
// message to the first success after it.
bool SaveWriter::Write(const Job& job) {
    std::string error;
    const bool ok =
        engine::EnsureDirectory(_directory, &error) && engine::WriteFileAtomic(_path, job.bytes, &error);
    if (!ok) {
        std::lock_guard lock(_mutex);
        if (!_lastFailed)
            LogManager::LogError(kLogName, "User data could not be saved to " + _path + " => " + error +
                                               "; keeping it in memory and trying again");
        return false;
    }
    {
        std::lock_guard lock(_mutex);
        if (_lastFailed)
            LogManager::Log(kLogName, "User data saved again after " + std::to_string(_failedInARow) +
                                          " failed attempts");
    }
    LogManager::Log(kLogName, "User Data Saved => " + job.summary);
    // The second copy lets a damaged record be recovered; a failure here costs no progress.
    if (!engine::WriteFileAtomic(_backupPath, job.bytes, &error))
        LogManager::LogWarning(kLogName, "The backup " + _backupPath + " could not be written => " + error);
    return true;
}

}  // namespace Helpers::User
