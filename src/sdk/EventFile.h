#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace sdk {

/// Appends one event as a JSON line, with a "time" field (Unix seconds), to a file in the data
/// directory: what the desktop stand-ins leave behind for a person or a test to read.
bool AppendEventLine(const std::string& fileName, nlohmann::json event);

/// Seconds since the Unix epoch, from the system clock.
double UnixNow();

/// "2024-05-01 12:00:00 UTC".
std::string FormatUtc(int64_t unixSeconds);

}  // namespace sdk
