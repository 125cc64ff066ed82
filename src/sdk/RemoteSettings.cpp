/*
 * Loads a JSON object of settings and reads single values from it as an int or as text. LoadFile
 * and SetValues both leave an object in _values whatever they are given, and the getters rely on
 * that for their lookups. A value that cannot be converted is treated like a missing one by
 * GetInt, while TryGetString turns any non-null value into text.
 */
#include "sdk/RemoteSettings.h"

#include <charconv>
#include <climits>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"

namespace sdk {

bool RemoteSettings::LoadFile(const std::string& path) {
    // Cleared first, so every early return leaves no keys rather than those of an earlier load.
    Clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        engine::Log::Info("Remote settings: no file at " + path + "; every key reads as absent");
        return false;
    }
    std::string why;
    // A FIFO or a device given as the settings file must not hang start-up.
    auto text = engine::ReadRegularFile(path, 4u * 1024u * 1024u, &why);
    if (!text) {
        engine::Log::Error("Remote settings: " + path + " cannot be used (" + why +
                           "); every key reads as absent");
        return false;
    }
    // Malformed text parses to a discarded value, which fails the same object check as valid JSON
    // of another kind.
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object()) {
        engine::Log::Error("Remote settings: " + path + " is not a JSON object; every key reads as absent");
        return false;
    }
    _values = std::move(parsed);
    return true;
}

void RemoteSettings::SetValues(nlohmann::json object) {
    _values = object.is_object() ? std::move(object) : nlohmann::json::object();
}

int RemoteSettings::GetInt(const std::string& key, int def) const {
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    if (it->is_number_integer()) {
        // Out-of-range values are refused rather than wrapped into nonsense.
        if (it->is_number_unsigned()) {
            // The parser keeps non-negative integers as unsigned, so this branch compares
            // unsigned: 3000000000 gives def, 45 gives 45.
            auto u = it->get<uint64_t>();
            return u <= static_cast<uint64_t>(INT_MAX) ? static_cast<int>(u) : def;
        }
        auto v = it->get<int64_t>();
        return v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : def;
    }
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        int value = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        // The whole string must be consumed: "45" gives 45, while "45s", " 45" and "+45" give def,
        // as does a number too big for int.
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return value;
    }
    return def;
}

std::optional<std::string> RemoteSettings::TryGetString(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // Compact JSON text, so 45 becomes "45". The replace handler substitutes invalid UTF-8 where
    // dump would otherwise throw.
    return it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sdk
