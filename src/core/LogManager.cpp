#include "core/LogManager.h"

#include <initializer_list>

#include "engine/core/Log.h"

namespace LogSystem {
namespace {

// A line too long for the fixed buffer is built in one per thread that keeps its room.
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
    // The usual line fits a fixed buffer per thread: no allocation, not even the one a thread's
    // first use of a buffer with a destructor costs to register it.
    constexpr std::string_view kOpen = "[", kClose = "] => ";
    constexpr size_t kFixed = 512;
    thread_local char fixed[kFixed];
    const size_t length = kOpen.size() + source.size() + kClose.size() + message.size();
    if (length <= kFixed) {
        char* at = fixed;
        for (std::string_view part : {kOpen, source, kClose, message}) {
            part.copy(at, part.size());
            at += part.size();
        }
        engine::Log::Write(level, std::string_view(fixed, length));
        return;
    }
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
