/*
 * Replaces whole files by way of a synced temporary renamed over the target, and reads files back
 * with queued writes taken into account. Deferred writes wait in a map keyed by path, which one
 * worker thread empties under a single mutex. An immediate write first drops or waits out the
 * deferred one for its path, so older bytes cannot land last. Both readers ask that queue before
 * the disk. Without threads, deferred writes happen at once.
 */
#include "engine/platform/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/platform/WebPage.h"

namespace engine {
namespace {

// Used up by WriteFileAtomic alone; deferred writes pass None and leave it armed.
std::atomic<WriteFault> g_fault{WriteFault::None};

// Returns false in every case, so a caller can report and leave in one statement; a null error
// drops the text.
bool Fail(std::string* error, const std::string& what, int err) {
    if (error) *error = what + ": " + std::strerror(err);
    return false;
}

std::string ParentDir(const std::string& path) {
    std::filesystem::path p(path);
    auto parent = p.parent_path();
    // A bare name such as a.txt has an empty parent, which could not be opened as a directory.
    return parent.empty() ? std::string(".") : parent.string();
}

WriteFault TakeFault() {
    WriteFault f = g_fault.load();
    // DiskFull stays armed, so immediate writes keep failing until another value is set; other
    // faults are swapped for None and hit one write.
    if (f == WriteFault::DiskFull) return WriteFault::ShortWrite;
    return g_fault.exchange(WriteFault::None);
}

const char* TypeName(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string Megabytes(uint64_t bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return buf;
}

bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error, WriteFault fault);

// One worker for every later write, started with the first. It is never destroyed, so a static
// object's destructor may still write; what waits at exit is written then.
class LaterWriter {
public:
    static LaterWriter& Get() {
        static LaterWriter* writer = new LaterWriter;
        return *writer;
    }

    void Submit(const std::string& path, std::string bytes) {
        {
            std::lock_guard lock(_mutex);
            // A newer write replaces bytes still waiting for the same path, so several quick saves
            // may reach the disk as one, holding the last.
            _waiting[path] = std::move(bytes);
            if (!_thread.joinable()) {
                _thread = std::thread([this] { Run(); });
                // Registered once, with the thread: nothing joins or detaches it, so joinable
                // stays true.
                std::atexit([] { LaterWriter::Get().Flush(); });
            }
        }
        _wake.notify_all();
    }
    // What this process last handed over for `path` and is not on disk yet.
    std::optional<std::string> Pending(const std::string& path) {
        std::lock_guard lock(_mutex);
        if (auto it = _waiting.find(path); it != _waiting.end()) return it->second;
        // Looked at second because a waiting entry is newer. _current keeps its old bytes after
        // the write ends, so _writing must be checked too.
        if (_writing && _current.first == path) return _current.second;
        return std::nullopt;
    }
    // An immediate write of `path` is about to happen: an older later one must not land after it.
    void Supersede(const std::string& path) {
        std::unique_lock lock(_mutex);
        if (_waiting.empty() && !_writing) return;
        // Erasing is enough while the entry still waits. Once the worker has taken it, it cannot
        // be recalled, so the caller waits for that write to end; writes of other paths do not
        // hold it up.
        _waiting.erase(path);
        _idle.wait(lock, [&] { return !_writing || _current.first != path; });
    }
    void Flush() {
        std::unique_lock lock(_mutex);
        // An empty map is not enough: the last entry leaves it before its bytes are on disk.
        _idle.wait(lock, [&] { return _waiting.empty() && !_writing; });
    }

private:
    void Run() {
        std::unique_lock lock(_mutex);
        while (true) {
            _wake.wait(lock, [&] { return !_waiting.empty(); });
            // Takes the lowest path in map order, not the oldest submission.
            auto first = _waiting.begin();
            // Filled under the lock and changed by this thread only, so the write below can read
            // it unlocked while Pending copies it.
            _current = {first->first, std::move(first->second)};
            _waiting.erase(first);
            _writing = true;
            lock.unlock();
            std::string error;
            if (!WriteAtomic(_current.first, _current.second, &error, WriteFault::None))
                Log::Error("Could not write " + _current.first + ": " + error);
            lock.lock();
            _writing = false;
            // Flush and Supersede wait for different conditions, so all waiters must wake and
            // check their own.
            _idle.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::map<std::string, std::string> _waiting;
    std::pair<std::string, std::string> _current;  // being written, still what a read must see
    bool _writing = false;
    std::thread _thread;
};

std::optional<std::string> PendingLaterWrite(const std::string& path) {
    // Tested before Get, so builds without threads do not create the writer.
    if (!kHasThreads) return std::nullopt;
    return LaterWriter::Get().Pending(path);
}

}  // namespace

void WriteFileAtomicLater(const std::string& path, std::string bytes) {
    if (!kHasThreads) {
        std::string error;
        if (!WriteAtomic(path, bytes, &error, WriteFault::None))
            Log::Error("Could not write " + path + ": " + error);
        return;
    }
    LaterWriter::Get().Submit(path, std::move(bytes));
}

void FlushLaterWrites() {
    if (kHasThreads) LaterWriter::Get().Flush();
}

void InjectWriteFaultForTesting(WriteFault fault) {
    g_fault = fault;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    if (kHasThreads) LaterWriter::Get().Supersede(path);
    return WriteAtomic(path, bytes, error, TakeFault());
}

namespace {

bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error, WriteFault fault) {
    const std::string dir = ParentDir(path);
    // mkstemp gives a unique name, so two writers (or a leftover from a crash) never share a temp.
    std::string tmpl = path + ".tmp.XXXXXX";
    // Fills in the X's in tmpl itself, so the name is known only afterwards. Staying beside the
    // target keeps the rename within one directory.
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return Fail(error, "cannot create a temporary file beside " + path, errno);
    const std::string tmp = tmpl;
    // Serves the failures up to the rename, leaving the target's old content in place. The error
    // code is passed in because close and unlink can change errno.
    auto abandon = [&](const std::string& what, int err) {
        if (fd >= 0) close(fd);
        unlink(tmp.c_str());
        return Fail(error, what, err);
    };
    // mkstemp creates 0600; saves are ordinary user files.
    fchmod(fd, 0644);

    size_t toWrite = bytes.size();
    // Half is really written, 5 bytes of 11 for instance, before the failure is reported as a full
    // disk.
    if (fault == WriteFault::ShortWrite) toWrite /= 2;
    size_t done = 0;
    while (done < toWrite) {
        // A call may take fewer bytes than asked, so the loop continues from done; an interrupted
        // call wrote nothing and is retried.
        ssize_t n = write(fd, bytes.data() + done, toWrite - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("write failed for " + tmp, errno);
        }
        done += static_cast<size_t>(n);
    }
    if (fault == WriteFault::ShortWrite) return abandon("short write for " + tmp, ENOSPC);
    // The data must be on disk before the rename, or a power cut could leave the target's name on
    // incomplete content. An injected fault skips the real call.
    if (fault == WriteFault::Fsync || fsync(fd) != 0)
        return abandon("fsync failed for " + tmp, fault == WriteFault::Fsync ? EIO : errno);
    int closeResult = close(fd);
    // Cleared even when close failed, so abandon does not close a number that another thread may
    // have been given since.
    fd = -1;
    if (closeResult != 0) return abandon("close failed for " + tmp, errno);
    if (fault == WriteFault::Rename || rename(tmp.c_str(), path.c_str()) != 0)
        return abandon("rename failed onto " + path, fault == WriteFault::Rename ? EXDEV : errno);

    // Without this the rename itself may not survive a power cut.
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // From here on a false result no longer means the old content is kept: the rename has already
    // happened.
    if (dfd < 0) return Fail(error, "cannot open directory " + dir + " to sync it", errno);
    int syncResult = fsync(dfd);
    // Saved before close can change it. EINVAL is tolerated because some filesystems cannot sync a
    // directory.
    int syncErr = errno;
    close(dfd);
    if (syncResult != 0 && syncErr != EINVAL)
        return Fail(error, "fsync failed for directory " + dir, syncErr);
    // In a browser the file so far lives in memory; this carries it to persistent storage.
    WebPage::PersistDataFolder();
    return true;
}

}  // namespace

std::optional<std::string> ReadFile(const std::string& path) {
    if (auto pending = PendingLaterWrite(path)) return pending;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // Inserting nothing sets a fail bit on ss, which goes unchecked, so an empty file gives an
    // empty string rather than nullopt.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes, std::string* why) {
    if (auto pending = PendingLaterWrite(path); pending && pending->size() <= maxBytes) return pending;
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // O_NONBLOCK so a FIFO opens at once instead of waiting for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::string("it cannot be opened: ") + std::strerror(errno));
    struct stat st {};
    // Asks the open descriptor, not the path, so type and size belong to the file being read even
    // if the path is replaced meanwhile.
    if (fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        return fail(std::string("it cannot be examined: ") + std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return fail(std::string("it is ") + TypeName(st.st_mode) + ", not a regular file");
    }
    // A file of exactly maxBytes passes. Checking here also bounds the reserve below.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        close(fd);
        return fail("it is " + Megabytes(static_cast<uint64_t>(st.st_size)) + ", more than the " +
                    Megabytes(maxBytes) + " a record may be");
    }
    // Read to the end rather than trusting the size: the file may change while it is read.
    std::string out;
    out.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    while (true) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            close(fd);
            return fail(std::string("reading failed: ") + std::strerror(err));
        }
        if (n == 0) break;
        // Tested before appending, so out never exceeds the limit: with 100000 allowed, one full
        // chunk of 65536 fits and a second, making 131072, is refused.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            close(fd);
            return fail("it grows past the " + Megabytes(maxBytes) + " a record may be");
        }
        out.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return out;
}

int RemoveStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp.";
    std::error_code ec;
    int removed = 0;
    // An error, such as a missing directory, ends the scan quietly with the count so far.
    for (fs::directory_iterator it(ParentDir(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // mkstemp's six characters follow the prefix; nothing else of that shape is ours.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        // Kept apart from ec, so one file that cannot be removed does not end the scan.
        std::error_code rm;
        if (it->is_regular_file(rm) && fs::remove(it->path(), rm)) ++removed;
    }
    return removed;
}

bool EnsureDirectory(const std::string& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Judged by the result, since create_directories also returns false when the directory already
    // exists.
    if (std::filesystem::is_directory(dir)) return true;
    if (error) *error = "cannot create directory " + dir + (ec ? ": " + ec.message() : std::string());
    return false;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    // Adding a slash to an empty dir would turn a relative name into an absolute path.
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace engine
