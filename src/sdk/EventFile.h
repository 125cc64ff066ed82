#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace sdk {

/// Appends one event as a JSON line, with a "time" field (Unix seconds), to a file in the data
/// directory: what the desktop stand-ins leave behind for a person or a test to read. While a
/// frame loop runs, lines are buffered and written once per frame; without one they are written
/// at once. A file that reaches kEventLogRotateBytes becomes "<name>.1" (replacing the older one).
bool AppendEventLine(const std::string& fileName, nlohmann::json event);
/// The same for a line already written as one compact JSON object without its "time" field and
/// closing brace (`{"event":"x"`): the field and the brace are added here. For events sent while
/// the game plays, which build no JSON tree.
bool AppendEventText(const std::string& fileName, std::string_view openObject);

/// Writes every buffered line now (end of frame, pause, exit, or before a file is read).
void FlushEventLogs();

/// Where an event file is rotated.
inline constexpr size_t kEventLogRotateBytes = 1024 * 1024;

/// Seconds since the Unix epoch, from the system clock.
double UnixNow();

/// "2024-05-01 12:00:00 UTC".
std::string FormatUtc(int64_t unixSeconds);

}  // namespace sdk
