#include "core/LogManager.h"

#include "engine/core/Log.h"

namespace LogSystem {

std::string LogManager::Format(std::string_view source, std::string_view message) {
    std::string line;
    line.reserve(source.size() + message.size() + 6);
    line += '[';
    line += source;
    line += "] => ";
    line += message;
    return line;
}

void LogManager::Log(std::string_view source, std::string_view message) {
    engine::Log::Info(Format(source, message));
}

void LogManager::LogDebug(std::string_view source, std::string_view message) {
    if (engine::Log::Enabled(engine::LogLevel::Debug)) engine::Log::Debug(Format(source, message));
}

void LogManager::LogWarning(std::string_view source, std::string_view message) {
    engine::Log::Warning(Format(source, message));
}

void LogManager::LogError(std::string_view source, std::string_view message) {
    engine::Log::Error(Format(source, message));
}

}  // namespace LogSystem
