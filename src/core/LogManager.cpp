#include "core/LogManager.h"

#include "engine/core/Log.h"

namespace LogSystem {
namespace {

// Lines are built in one buffer per thread that keeps its room, so logging during play costs no
// allocation once the longest line has been seen.
std::string_view FormatInto(std::string& line, std::string_view source, std::string_view message) {
    line.clear();
    line.reserve(source.size() + message.size() + 6);
    line += '[';
    line += source;
    line += "] => ";
    line += message;
    return line;
}

void Write(engine::LogLevel level, std::string_view source, std::string_view message) {
    // A line below the log's level would be dropped anyway; it is not built at all.
    if (!engine::Log::Enabled(level)) return;
    thread_local std::string line;
    engine::Log::Write(level, FormatInto(line, source, message));
}

}  // namespace

std::string LogManager::Format(std::string_view source, std::string_view message) {
    std::string line;
    FormatInto(line, source, message);
    return line;
}

void LogManager::Log(std::string_view source, std::string_view message) {
    Write(engine::LogLevel::Info, source, message);
}

void LogManager::LogDebug(std::string_view source, std::string_view message) {
    Write(engine::LogLevel::Debug, source, message);
}

void LogManager::LogWarning(std::string_view source, std::string_view message) {
    Write(engine::LogLevel::Warning, source, message);
}

void LogManager::LogError(std::string_view source, std::string_view message) {
    Write(engine::LogLevel::Error, source, message);
}

}  // namespace LogSystem
