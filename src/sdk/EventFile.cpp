#include "sdk/EventFile.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"

namespace sdk {
namespace {

/// One event file kept open for the run, with the lines not yet written.
struct OpenLog {
    std::FILE* file = nullptr;
    size_t size = 0;  // bytes in the file, written or buffered
    std::string buffer;
    bool warned = false;
    ~OpenLog() {
        if (file) std::fclose(file);
    }
};

class EventLogs : public engine::EngineSystem {
public:
    ~EventLogs() override { FlushAll(); }

    bool Append(const std::string& path, std::string_view line) {
        OpenLog& log = _logs[path];
        if (!log.file && !Open(path, log)) return false;
        if (log.size + line.size() > kEventLogRotateBytes && log.size > 0 && !Rotate(path, log)) return false;
        log.buffer += line;
        log.size += line.size();
        // Without a frame loop nothing would write the buffer, so it goes at once.
        if (!Attach() || log.buffer.size() >= 64 * 1024) return Write(path, log);
        return true;
    }

    void FlushAll() {
        for (auto& [path, log] : _logs) Write(path, log);
    }

    void EndFrame() override { FlushAll(); }

private:
    bool Open(const std::string& path, OpenLog& log) {
        log.file = std::fopen(path.c_str(), "ab");
        if (!log.file) return Warn(path, log);
        std::fseek(log.file, 0, SEEK_END);
        long at = std::ftell(log.file);
        log.size = at > 0 ? static_cast<size_t>(at) : 0;
        return true;
    }

    bool Rotate(const std::string& path, OpenLog& log) {
        Write(path, log);
        std::fclose(log.file);
        log.file = nullptr;
        const std::string older = path + ".1";
        if (std::rename(path.c_str(), older.c_str()) != 0)
            engine::Log::Warning("sdk: could not rotate " + path + "; starting it afresh");
        std::FILE* fresh = std::fopen(path.c_str(), "wb");
        if (!fresh) return Warn(path, log);
        log.file = fresh;
        log.size = 0;
        return true;
    }

    bool Write(const std::string& path, OpenLog& log) {
        if (log.buffer.empty()) return true;
        bool ok = log.file &&
                  std::fwrite(log.buffer.data(), 1, log.buffer.size(), log.file) == log.buffer.size() &&
                  std::fflush(log.file) == 0;
        log.buffer.clear();
        return ok ? (log.warned = false, true) : Warn(path, log);
    }

    // Said once per failing streak: a full disk must not also flood the log.
    static bool Warn(const std::string& path, OpenLog& log) {
        if (!log.warned) engine::Log::Warning("sdk: could not append to " + path);
        log.warned = true;
        return false;
    }

    /// Joins the running frame loop, once per runtime.
    bool Attach() {
        engine::Runtime* rt = engine::Runtime::TryGet();
        if (!rt) return false;
        const int64_t frame = rt->time().frameCount;
        // A runtime at the same address as an ended one starts counting frames again.
        if (rt != _runtime || frame < _lastFrame) {
            rt->AddSystem(this);
            _runtime = rt;
        }
        if (!_pauseHooked) {
            // The system may end a paused app: what is buffered must be written first.
            _pauseHooked = true;
            engine::Platform::OnPause() += engine::Delegate<bool>([this](bool paused) {
                if (paused) FlushAll();
            });
        }
        _lastFrame = frame;
        return true;
    }

public:
    /// The file's path in the data directory, built again only when either changes.
    const std::string& PathOf(const std::string& fileName) {
        const std::string& dir = engine::Platform::DataDirectory();
        if (fileName != _pathName || dir != _pathDir) {
            _pathName = fileName;
            _pathDir = dir;
            _path = engine::Platform::DataPath(fileName);
        }
        return _path;
    }

private:
    std::map<std::string, OpenLog> _logs;
    std::string _pathName, _pathDir, _path;
    engine::Runtime* _runtime = nullptr;
    int64_t _lastFrame = 0;
    bool _pauseHooked = false;
};

EventLogs& Logs() {
    static EventLogs logs;
    return logs;
}

}  // namespace

bool AppendEventLine(const std::string& fileName, nlohmann::json event) {
    event["time"] = UnixNow();
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return Logs().Append(Logs().PathOf(fileName), line);
}

bool AppendEventText(const std::string& fileName, std::string_view openObject) {
    // Kept between calls, so a warm game appends without allocating.
    static std::string line;
    line.assign(openObject);
    line += ",\"time\":";
    // The serializer's own number formatting, so the text matches AppendEventLine's.
    char number[64];
    char* end = nlohmann::detail::to_chars(number, number + sizeof number, UnixNow());
    line.append(number, end);
    line += "}\n";
    return Logs().Append(Logs().PathOf(fileName), line);
}

void FlushEventLogs() {
    Logs().FlushAll();
}

double UnixNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string FormatUtc(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

}  // namespace sdk
