#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Writes to a temp file in the same dir, fflush+fsync, rename over, fsync the dir. False (and the
/// old file untouched) on any failed write/fsync/close/rename.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

/// Hands an atomic write to a background writer and returns at once, for files whose disk sync
/// must not hold up a frame. The newest bytes for a path win; until they are on disk, ReadFile and
/// ReadRegularFile of that path in this process give them. A failed write is logged and not
/// retried. Builds without threads write at once. Injected write faults do not apply to it.
void WriteFileAtomicLater(const std::string& path, std::string bytes);
/// Waits until every write handed to WriteFileAtomicLater so far has been tried.
void FlushLaterWrites();

/// The whole file, or empty when it cannot be opened or read.
std::optional<std::string> ReadFile(const std::string& path);

/// The whole file when it is a regular file (after symlinks) of at most `maxBytes`; otherwise
/// nothing, with `why` saying what was found ("a FIFO", "12 MB, more than ..."). Never blocks on
/// a FIFO or device and never reads past the cap.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes,
                                           std::string* why = nullptr);

/// Removes the temporaries that interrupted atomic writes of `path` left beside it; call only
/// while nothing is writing that file. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

/// Creates the directory and its parents; true when it exists afterwards.
bool EnsureDirectory(const std::string& dir, std::string* error = nullptr);

/// Joins a directory and a file name with exactly one separator.
std::string JoinPath(const std::string& dir, const std::string& name);

/// Fault injection for the crash-safety tests: makes the next atomic write fail at one step,
/// the way a full disk or a power cut would. Reset after it fires once, except DiskFull, which
/// fails every write until WriteFault::None is injected.
enum class WriteFault { None, ShortWrite, Fsync, Rename, DiskFull };
void InjectWriteFaultForTesting(WriteFault fault);

}  // namespace engine
