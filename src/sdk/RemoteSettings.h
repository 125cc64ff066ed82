#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace sdk {

/// Remote key-value settings as a JSON object. A missing or unreadable file means every key
/// is absent, so callers fall back to their defaults.
class RemoteSettings {
public:
    /// Replaces the values with the file's; false (logged, all keys absent) when it is unusable.
    bool LoadFile(const std::string& path);
    void SetValues(nlohmann::json object);
    void Clear() { _values = nlohmann::json::object(); }

    /// An integer, or a string holding only an integer; `def` otherwise.
    int GetInt(const std::string& key, int def) const;
    /// Strings as they are, numbers and booleans as their JSON text; null when absent or null.
    std::optional<std::string> TryGetString(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& def) const {
        return TryGetString(key).value_or(def);
    }

private:
    nlohmann::json _values = nlohmann::json::object();
};

}  // namespace sdk
