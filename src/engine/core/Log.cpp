/*
 * Sends log lines to standard error, an optional file and registered sinks. One state object, made
 * on first use, holds the settings, and its mutex is taken by each public call. Write filters by
 * level first, then writes to the outputs in turn while still holding the lock.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;  // the audio thread may log a device failure
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool stderrEnabled = true;
    LogLevel minimum = LogLevel::Info;
    FILE* file = nullptr;
    ~LogState() {
        if (file) std::fclose(file);
    }
};
LogState& State() {
    static LogState state;
    return state;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "W ";
        case LogLevel::Error:
            return "E ";
        case LogLevel::Debug:
            return "D ";
        default:
            return "I ";
    }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (level < s.minimum) return;
    // The precision limits the read to the view's length, as a string_view need not end in a zero.
    if (s.stderrEnabled) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(message.size()), message.data());
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", Prefix(level), int(message.size()), message.data());
        // Flushed per line so the file is complete up to the last message if the process dies.
        std::fflush(s.file);
    }
    // Sinks run in id order under a mutex that is not recursive, so a sink must not call back into
    // Log.
    for (auto& [id, sink] : s.sinks) sink(level, message);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids start at 1 and are not reused after removal.
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed first, so a failed open leaves file logging off.
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().stderrEnabled = enabled;
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minimum = level;
}

LogLevel Log::MinimumLevel() {
    std::lock_guard lock(State().mutex);
    return State().minimum;
}

}  // namespace engine
