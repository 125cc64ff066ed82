/*
 * Turns the configuration's JSON text into a ConfigData and then pulls its numbers into playable
 * ranges. Parse runs the top-level from_json, which hands sections to the smaller from_json
 * overloads and single keys to the Read helpers. Absent or null keys keep their defaults, while a
 * value of the wrong kind throws and ends the whole parse. Range repair is a separate step:
 * ClampToSaneRanges has to be called on the parsed data, and it reports changes instead of
 * throwing.
 */
#include "config/ConfigData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Game::Config {
namespace {

using nlohmann::json;

// Never returns, which is why ToInt can end in a call to it without a return statement.
[[noreturn]] void Wrong(const std::string& key, const char* what) {
    throw std::invalid_argument("\"" + key + "\" is not " + what);
}

/// Whole numbers only, in 32-bit range; a float with an integral value is accepted as well.
int ToInt(const json& v, const std::string& key) {
    if (v.is_number_integer()) {
        // The library counts unsigned values as integers too, so they are tested first: read as
        // int64_t, 18446744073709551615 would wrap to -1 and pass the range check below. Here
        // 3000000000 is rejected because it exceeds 2147483647.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) Wrong(key, "a 32-bit integer");
            return static_cast<int>(u);
        }
        auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            Wrong(key, "a 32-bit integer");
        return static_cast<int>(i);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 5.0 becomes 5, while 5.5 fails the trunc test and is rejected. The range test has to
        // come before the cast, since converting an out-of-range double to int is undefined.
        if (std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    Wrong(key, "an integer");
}

// Each reader leaves the field alone when the key is absent or null.
void ReadInt(const json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    out = ToInt(*it, key);
}

void ReadFloat(const json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    // Integers count as numbers here, so both 2 and 2.5 are accepted.
    if (!it->is_number()) Wrong(key, "a number");
    out = it->get<float>();
}

void ReadString(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_string()) Wrong(key, "a string");
    out = it->get<std::string>();
}

void ReadStrings(const json& j, const char* key, std::vector<std::string>& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) Wrong(key, "an array");
    // The list replaces what the field held, so an empty array empties it, whereas an absent key
    // leaves it untouched.
    out.clear();
    for (const json& e : *it) {
        if (!e.is_string()) Wrong(key, "an array of strings");
        out.push_back(e.get<std::string>());
    }
}

// Returns a pointer into j, valid only while j lives and is not changed. Null means the section is
// absent or null and the caller skips it; isKind is the json type test the section must pass.
const json* Section(const json& j, const char* key, bool (json::*isKind)() const noexcept, const char* what) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return nullptr;
    if (!((*it).*isKind)()) Wrong(key, what);
    return &*it;
}

// Returns 0 to 15, or -1 for a character that is not a hexadecimal digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<glm::vec4> ParseHtmlColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Each channel takes two digits after the '#'. With 7 characters the loop stops after three
    // channels and alpha keeps its 1.0; with 9 it also reads alpha. "#FF8000" gives 255/255 = 1,
    // 128/255 = about 0.502 and 0.
    for (size_t c = 0; c * 2 + 1 < text.size(); ++c) {
        int hi = HexDigit(text[1 + c * 2]);
        int lo = HexDigit(text[2 + c * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return glm::vec4(channels[0], channels[1], channels[2], channels[3]);
}

void from_json(const json& j, LevelConfigData& d) {
    if (!j.is_object()) Wrong("level_config", "an object");
    ReadStrings(j, "colors", d.Colors);
    ReadInt(j, "max_money_on_slice", d.MaxMoneyOnSlice);
    ReadInt(j, "money_on_slice_increase_freq", d.MoneyOnSliceIncreaseFreq);
    if (const json* unlock = Section(j, "money_unlock", &json::is_object, "an object")) {
        // A present section replaces the whole table. Its values go straight to ToInt, so a null
        // entry throws here instead of being skipped as it is for the Read helpers.
        d.MoneyUnlockData.clear();
        for (auto it = unlock->begin(); it != unlock->end(); ++it)
            d.MoneyUnlockData[it.key()] = ToInt(it.value(), it.key());
    }
}

void from_json(const json& j, MechanicConfigData& m) {
    if (!j.is_object()) Wrong("mechanics", "an array of objects");
    // The type may be a name or a number. An unknown name throws, and a number must pass ToInt;
    // when the key is absent or null, the entry keeps its current type.
    if (auto it = j.find("type"); it != j.end() && !it->is_null()) {
        if (it->is_string()) {
            auto parsed = System::TryParseMechanics(it->get<std::string>());
            if (!parsed)
                throw std::invalid_argument("unknown mechanic type \"" + it->get<std::string>() + "\"");
            m._type = *parsed;
        } else {
            m._type = static_cast<System::Mechanics>(ToInt(*it, "type"));
        }
    }
    ReadInt(j, "unlock_level", m.UnlockLevel);
}

void from_json(const json& j, LatestVersionData& d) {
    if (!j.is_object()) Wrong("latest_version", "an object");
    ReadString(j, "android_version", d.AndroidVersion);
    ReadInt(j, "android_status", d.AndroidStatus);
    ReadString(j, "ios_version", d.IosVersion);
    ReadInt(j, "ios_status", d.IosStatus);
}

void from_json(const json& j, ConfigData& d) {
    if (!j.is_object()) throw std::invalid_argument("the configuration is not a JSON object");

    if (const json* list = Section(j, "notification_data", &json::is_array, "an array")) {
        for (const json& e : *list) {
            if (!e.is_object()) Wrong("notification_data", "an array of objects");
            Helpers::MobileNotification::NotificationData n;
            ReadString(e, "title", n.Title);
            ReadString(e, "text", n.Body);
            // Read through a plain int because ReadInt cannot fill an enum. The number may still
            // name no unit at this point; ClampToSaneRanges replaces those.
            int unit = 0;
            ReadInt(e, "fire_time_type", unit);
            n.FireTimeSettings = static_cast<Helpers::MobileNotification::FireTimeSettings>(unit);
            ReadInt(e, "fire_delay", n.FireDelay);
            // Entries are appended, not replaced, so the list holds just this document's
            // notifications only when d starts out empty, as it does in Parse.
            d.NotificationDatas.push_back(std::move(n));
        }
    }
    if (const json* map = Section(j, "map_config", &json::is_object, "an object")) {
        ReadStrings(*map, "items", d.MapConfig.Items);
        ReadInt(*map, "max_items_to_show", d.MapConfig.MaxItemsToShow);
        ReadFloat(*map, "formula_base", d.MapConfig.FormulaBase);
        ReadFloat(*map, "formula_log", d.MapConfig.FormulaLog);
    }
    if (const json* level = Section(j, "level_config", &json::is_object, "an object"))
        from_json(*level, d.LevelConfigData);
    if (const json* list = Section(j, "mechanics", &json::is_array, "an array")) {
        for (const json& e : *list) {
            // Each entry gets its own shared object, so a later change to one unlock level is seen
            // by every holder of that entry.
            auto m = std::make_shared<MechanicConfigData>();
            from_json(e, *m);
            d.MechanicConfigData.push_back(std::move(m));
        }
    }
    ReadString(j, "version", d.ConfigVersion);
    if (const json* latest = Section(j, "latest_version", &json::is_object, "an object"))
        from_json(*latest, d.LatestVersion);
    // Copied without a type check, so any JSON value is accepted here, null included.
    if (auto it = j.find("levels"); it != j.end()) d.Levels = *it;
    ReadFloat(j, "interstitial_counter", d.IntersitialCounter);
}

ConfigData ConfigData::Parse(std::string_view text) {
    ConfigData data;
    // Malformed text throws from json::parse, and wrong kinds throw from from_json, so a caller
    // gets either a complete ConfigData or an exception.
    from_json(json::parse(text), data);
    return data;
}

std::vector<std::string> ClampToSaneRanges(ConfigData& data) {
    std::vector<std::string> changes;
    auto& notes = data.NotificationDatas;
    // Trimming comes first so that the checks below neither repair nor report entries that are
    // dropped. The message is built before the resize because it quotes the original count.
    if (notes.size() > static_cast<size_t>(kMaxNotifications)) {
        changes.push_back("\"notification_data\" lists " + std::to_string(notes.size()) +
                          " notifications; only the first " + std::to_string(kMaxNotifications) +
                          " are scheduled");
        notes.resize(static_cast<size_t>(kMaxNotifications));
    }
    for (size_t i = 0; i < notes.size(); ++i) {
        auto& n = notes[i];
        const std::string where = "notification " + std::to_string(i + 1) + " (\"" + n.Title + "\")";
        const int unit = static_cast<int>(n.FireTimeSettings);
        // The unit is repaired before the delay is checked, because the longest delay depends on
        // it.
        if (unit < 0 || unit > 2) {
            changes.push_back(where + " has fire_time_type " + std::to_string(unit) + "; using seconds");
            n.FireTimeSettings = Helpers::MobileNotification::FireTimeSettings::Second;
        }
        const int64_t perUnit =
            n.FireTimeSettings == Helpers::MobileNotification::FireTimeSettings::Hour     ? 3600
            : n.FireTimeSettings == Helpers::MobileNotification::FireTimeSettings::Minute ? 60
                                                                                          : 1;
        // The limit is converted to the entry's own unit: 2592000 seconds allow 720 hours, 43200
        // minutes or 2592000 seconds.
        const int64_t maxDelay = kMaxNotificationDelaySeconds / perUnit;
        if (n.FireDelay < 0 || n.FireDelay > maxDelay) {
            // With hours as the unit, a delay of 1000 becomes 720 and a delay of -5 becomes 0. The
            // result always fits an int, as maxDelay is at most 2592000.
            const int fixed = static_cast<int>(std::clamp<int64_t>(n.FireDelay, 0, maxDelay));
            changes.push_back(where + " has fire_delay " + std::to_string(n.FireDelay) + ", outside 0.." +
                              std::to_string(maxDelay) + "; using " + std::to_string(fixed));
            n.FireDelay = fixed;
        }
    }
    auto& level = data.LevelConfigData;
    // The messages here and below are built before the assignment, so they still show the
    // configured number.
    if (level.MaxMoneyOnSlice > kMaxNotesOnSlice) {
        changes.push_back("\"max_money_on_slice\" " + std::to_string(level.MaxMoneyOnSlice) +
                          " is more than the " + std::to_string(kMaxNotesOnSlice) +
                          " notes a slice holds; using " + std::to_string(kMaxNotesOnSlice));
        level.MaxMoneyOnSlice = kMaxNotesOnSlice;
    }
    if (level.MoneyOnSliceIncreaseFreq < 0) {
        changes.push_back("\"money_on_slice_increase_freq\" " +
                          std::to_string(level.MoneyOnSliceIncreaseFreq) +
                          " is negative; using 0 (notes per slice stay at one)");
        level.MoneyOnSliceIncreaseFreq = 0;
    }
    return changes;
}

}  // namespace Game::Config
