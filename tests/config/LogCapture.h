/*
 * Adds a sink to the engine log on construction and removes it on destruction, storing a copy of
 * each line in between under a mutex, so lines may arrive from other threads.
 */
#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

/// Collects every engine log line while it lives.
class LogCapture {
public:
    LogCapture() {
        _id = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
            std::lock_guard lock(_mutex);
            _lines.push_back({level, std::string(line)});
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(_id); }

    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    // Returns a copy, so callers can go through it without holding the lock.
    std::vector<Line> Lines() {
        std::lock_guard lock(_mutex);
        return _lines;
    }
    /// Lines that contain `needle`.
    std::vector<Line> Matching(std::string_view needle) {
        std::vector<Line> out;
        for (auto& l : Lines())
            if (l.text.find(needle) != std::string::npos) out.push_back(l);
        return out;
    }

private:
    int _id = 0;
    std::mutex _mutex;
    std::vector<Line> _lines;
};
