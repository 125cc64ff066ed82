#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace sdk {

/// Appends one event as a JSON line, with a "time" field (Unix seconds), to a file in the data
/// directory: what the desktop stand-ins leave behind for a person or a test to read. While a
/// frame loop runs, lines are buffered and written once per frame; without one they are written
/// at once. A file that reaches kEventLogRotateBytes becomes "<name>.1" (replacing the older one).
bool AppendEventLine(const std::string& fileName, nlohmann::json event);

/// Writes every buffered line now (end of frame, pause, exit, or before a file is read).
void FlushEventLogs();

/// Where an event file is rotated.
inline constexpr size_t kEventLogRotateBytes = 1024 * 1024;

/// Seconds since the Unix epoch, from the system clock.
double UnixNow();

/// "2024-05-01 12:00:00 UTC".
std::string FormatUtc(int64_t unixSeconds);

}  // namespace sdk
