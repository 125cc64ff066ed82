#pragma once
#include <string>
#include <string_view>

namespace LogSystem {

/// The framework's tagged logger: "[" + full type name of the source + "] => " + message.
/// C++ has no reflection, so a logging class names itself: `static constexpr const char* kLogName =
/// "Helpers.Config.GameConfigManager";`.
class LogManager {
public:
    static void Log(std::string_view source, std::string_view message);
    /// Dropped unless the log's minimum level is Debug.
    static void LogDebug(std::string_view source, std::string_view message);
    static void LogWarning(std::string_view source, std::string_view message);
    static void LogError(std::string_view source, std::string_view message);

    template <typename T>
    requires requires { T::kLogName; }
    static void Log(const T*, std::string_view message) { Log(std::string_view(T::kLogName), message); }
    template <typename T>
    requires requires { T::kLogName; }
    static void LogWarning(const T*, std::string_view message) {
        LogWarning(std::string_view(T::kLogName), message);
    }
    template <typename T>
    requires requires { T::kLogName; }
    static void LogError(const T*, std::string_view message) {
        LogError(std::string_view(T::kLogName), message);
    }

    /// The line exactly as it is written, for callers and tests that need it.
    static std::string Format(std::string_view source, std::string_view message);
};

}  // namespace LogSystem
