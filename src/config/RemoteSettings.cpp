/*
 * Answers integer and string lookups by key from one of two sources behind IRemoteSettings: a JSON
 * object held in memory or the analytics SDK. The JSON source converts between numbers and strings
 * itself and falls back to the caller's default or to nothing; the SDK source passes the call on.
 */
#include "config/RemoteSettings.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/platform/FileUtil.h"
#include "sdk/Analytics.h"

namespace Helpers::Config {

// The parentheses matter: brace initialisation can make nlohmann::json wrap the value in an array.
JsonRemoteSettings::JsonRemoteSettings(nlohmann::json values) : _values(std::move(values)) {
    // Anything but an object is replaced by an empty one, so lookups simply find no key.
    if (!_values.is_object()) _values = nlohmann::json::object();
}

std::unique_ptr<JsonRemoteSettings> JsonRemoteSettings::FromFile(const std::string& path,
                                                                 std::string* error) {
    std::string why;
    auto text = engine::ReadRegularFile(path, 4u * 1024u * 1024u, &why);
    if (!text) {
        if (error) *error = "cannot read " + path + ": " + why;
        return nullptr;
    }
    // The false turns exceptions off; malformed text comes back as a discarded value, tested next.
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        if (error) *error = path + " is not a JSON object";
        return nullptr;
    }
    return std::make_unique<JsonRemoteSettings>(std::move(parsed));
}

int JsonRemoteSettings::GetRemoteInt(const std::string& key, int def) {
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    if (it->is_number_integer()) {
        auto v = it->get<int64_t>();
        // Must come before the signed range check: 18446744073709551615 read as int64_t becomes
        // -1, which would pass as a valid int.
        if (it->is_number_unsigned() &&
            it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
            return def;
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return def;
        return static_cast<int>(v);
    }
    if (it->is_number_float()) {
        double d = it->get<double>();
        // Accepts floats without a fraction: 3.0 gives 3, while 3.5 falls back to def. The range
        // test comes before the cast because converting an out-of-range double to int is
        // undefined.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
        return def;
    }
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        int v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole string must be the number: "12" gives 12, while "12px", " 12" and "" fall
        // through to def.
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return v;
    }
    return def;
}

std::optional<std::string> JsonRemoteSettings::GetRemoteString(const std::string& key) {
    auto it = _values.find(key);
    // A JSON null counts as absent.
    if (it == _values.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // Other types are returned as their JSON text, so 5 reads as "5" and true as "true".
    return it->dump();
}

int SdkRemoteSettings::GetRemoteInt(const std::string& key, int def) {
    return sdk::Analytics::Get().GetRemoteInt(key, def);
}

std::optional<std::string> SdkRemoteSettings::GetRemoteString(const std::string& key) {
    return sdk::Analytics::Get().TryGetRemoteString(key);
}

std::shared_ptr<IRemoteSettings> CreateDefaultRemoteSettings() {
    return std::make_shared<SdkRemoteSettings>();
}

}  // namespace Helpers::Config
