/*
 * Shared helpers for the user data tests: a temporary directory, whole-file reading and writing,
 * and a capture of engine log lines. The directory and the capture are tied to object lifetime, so
 * a test cleans up after itself even when an assertion ends it early.
 */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

/// A fresh directory under the test temp dir, removed afterwards.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer; on
        // failure the path stays empty.
        std::string tmpl = ::testing::TempDir() + "mintline_userdata_XXXXXX";
        _path = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const std::string& path() const { return _path; }
    std::string File(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// The engine log lines written while it lives.
class Lines {
public:
    Lines() {
        // The text is copied because the view may not outlive the call. The sink holds this
        // object's address, so the destructor must remove it.
        _id = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
            std::lock_guard lock(_mutex);
            _all.emplace_back(level, std::string(line));
        });
    }
    ~Lines() { engine::Log::RemoveSink(_id); }
    int Count(std::string_view needle, engine::LogLevel level) {
        std::lock_guard lock(_mutex);
        int n = 0;
        for (auto& [l, text] : _all) n += (l == level && text.find(needle) != std::string::npos);
        return n;
    }
    std::vector<std::string> With(std::string_view needle) {
        std::lock_guard lock(_mutex);
        std::vector<std::string> out;
        for (auto& [l, text] : _all)
            if (text.find(needle) != std::string::npos) out.push_back(text);
        return out;
    }

private:
    int _id = 0;
    std::mutex _mutex;
    std::vector<std::pair<engine::LogLevel, std::string>> _all;
};
