#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Debug lines are dropped unless the minimum level is lowered to them.
enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

/// The engine's log: every line goes to each sink (standard error by default, a file on request).
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    /// Adds a sink and returns its id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Also writes every line to this file (appending); false when it cannot be opened.
    static bool OpenFile(const std::string& path);
    static void SetStderrEnabled(bool enabled);
    /// Lines below this level are dropped before reaching any sink.
    static void SetMinimumLevel(LogLevel level);
};

}  // namespace engine
