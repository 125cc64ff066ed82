/*
 * Turns the player record into JSON text and back, and keeps its numbers in range. Writing goes
 * through JsonOut, which appends straight to a caller's string; reading lets the JSON library
 * parse the text, then fills a record field by field. Reading accepts missing keys and some
 * near-miss types but throws on a value it cannot convert, which FromJson turns into an empty
 * result with a message. FromJson does not clamp: ClampToValidRanges is a separate call. Key names
 * must agree in kKeys, AppendJson and FromJson.
 */
#include "userdata/UserProgress.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Helpers::UserData {
namespace {

using nlohmann::json;

// Used only to report which fields a file held. A key left out here would still be read and
// written, but would not show up in `knownKeys`.
constexpr const char* kKeys[] = {"current_money",
                                 "completed_level",
                                 "is_menu_tutorial_done",
                                 "is_color_tutorial_done",
                                 "is_print_tutorial_done",
                                 "is_cut_tutorial_done",
                                 "is_fligran_tutorial_done",
                                 "is_counter_tutorial_done",
                                 "is_separate_tutorial_done",
                                 "is_sort_tutorial_done",
                                 "is_atm_tutorial_done",
                                 "is_sort_atm_tutorial_done",
                                 "is_money_catch_tutorial_done",
                                 "is_rate_us_showed",
                                 "owned_map_items",
                                 "owned_gift_items",
                                 "new_gift_claimed",
                                 "ad_pattern",
                                 "user_id",
                                 "advertisement_id",
                                 "apps_flyer_id",
                                 "music_state",
                                 "effects_state",
                                 "notification_state",
                                 "vibration_state",
                                 "ignored_versions"};

// Throws instead of returning, which lets ToInt and ToText end on it without a return value. The
// text reaches FromJson's `error`, for example: "current_money" is not an integer.
[[noreturn]] void Wrong(const std::string& key, const char* what) {
    throw std::invalid_argument("\"" + key + "\" is not " + what);
}

// Accepts whole numbers in 32-bit range, however they are written: 5, 5.0 and 1e3 give 5, 5 and
// 1000, while 5.5 and 2147483648 throw.
int32_t ToInt(const json& v, const std::string& key) {
    // Tested first because the library also calls an unsigned number an integer, and a huge one
    // read as int64_t could turn into a small negative value: 18446744073709551615 would pass as
    // -1.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            Wrong(key, "a 32-bit integer");
        return static_cast<int32_t>(v.get<uint64_t>());
    }
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
            Wrong(key, "a 32-bit integer");
        return static_cast<int32_t>(i);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int32_t>::min() &&
            d <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(d);
    }
    Wrong(key, "an integer");
}

// A JSON null for a value field keeps the constructor's value.
void Read(const json& j, const char* key, int32_t& out) {
    if (auto it = j.find(key); it != j.end() && !it->is_null()) out = ToInt(*it, key);
}

// A missing key or null leaves `out` alone. Numbers count too: 0 is false, 1 or 0.5 is true; a
// string such as "true" throws.
void Read(const json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (it->is_boolean())
        out = it->get<bool>();
    else if (it->is_number())
        out = it->get<double>() != 0.0;
    else
        Wrong(key, "a boolean");
}

std::string ToText(const json& v, const std::string& key) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number() || v.is_boolean()) return v.dump();
    Wrong(key, "a string");
}

// Unlike the value fields, null here clears the field, while a missing key keeps what the
// constructor set.
void Read(const json& j, const char* key, std::optional<std::string>& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    out = it->is_null() ? std::nullopt : std::optional<std::string>(ToText(*it, key));
}

// A null list gives nothing, and null entries are dropped: ["a", null, 3] gives "a" and "3".
std::optional<std::vector<std::string>> ReadStrings(const json& v, const std::string& key) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_array()) Wrong(key, "an array");
    std::vector<std::string> out;
    for (const json& e : v)
        if (!e.is_null()) out.push_back(ToText(e, key));
    return out;
}

// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsWellFormedUtf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < n) {
        const unsigned char c = at(i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte fixes how many bytes follow. Stray continuation bytes, 0xC0, 0xC1 and 0xF5
        // up match no branch and are refused.
        size_t more = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            // Only the second byte needs a narrower range: after 0xE0 it shuts out overlong forms
            // below U+0800, after 0xED the surrogates, after 0xF0 overlong forms below U+10000 and
            // after 0xF4 code points past U+10FFFF.
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // Keeps the reads below inside the text: E2 82 at the very end leaves 2 bytes where the
        // lead needs 3, so 2 <= 2 refuses it.
        if (n - i <= more) return false;
        if (at(i + 1) < low || at(i + 1) > high) return false;
        for (size_t k = 2; k <= more; ++k)
            if (at(i + k) < 0x80 || at(i + k) > 0xBF) return false;
        i += more + 1;
    }
    return true;
}

// Appends one JSON object to a string it does not own, which must outlive it. Value picks its form
// by the argument's type, so mind what is passed: a `const char*` would choose the bool overload.
struct JsonOut {
    std::string& out;
    bool first = true;

    void Open() { out.push_back('{'); }
    void Name(const char* key) {
        // `first` covers the object's keys only; the vector overload places array commas by index.
        // Keys go out as they are, so they must need no escaping.
        if (!first) out.push_back(',');
        first = false;
        out.push_back('"');
        out.append(key);
        out.append("\":");
    }
    void Value(int32_t v) {
        // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room
        // and `ec` needs no check.
        char digits[16];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
        out.append(digits, end);
    }
    void Value(bool v) { out.append(v ? "true" : "false"); }
    void Value(const std::string& s) {
        if (!IsWellFormedUtf8(s)) {
            // Invalid UTF-8 in an id must not stop the save; the library writes it as U+FFFD.
            out.append(json(s).dump(-1, ' ', false, json::error_handler_t::replace));
            return;
        }
        out.push_back('"');
        for (const char ch : s) {
            const auto c = static_cast<unsigned char>(ch);
            switch (c) {
                case '"':
                    out.append("\\\"");
                    break;
                case '\\':
                    out.append("\\\\");
                    break;
                case '\b':
                    out.append("\\b");
                    break;
                case '\t':
                    out.append("\\t");
                    break;
                case '\n':
                    out.append("\\n");
                    break;
                case '\f':
                    out.append("\\f");
                    break;
                case '\r':
                    out.append("\\r");
                    break;
                default:
                    if (c < 0x20) {
                        static constexpr char kHex[] = "0123456789abcdef";
                        out.append("\\u00");
                        out.push_back(kHex[c >> 4]);
                        out.push_back(kHex[c & 0xF]);
                    } else {
                        out.push_back(ch);
                    }
            }
        }
        out.push_back('"');
    }
    void Value(const std::optional<std::string>& s) {
        if (s)
            Value(*s);
        else
            out.append("null");
    }
    template <typename T>
    void Value(const std::vector<T>& items) {
        out.push_back('[');
        for (size_t i = 0; i < items.size(); ++i) {
            if (i) out.push_back(',');
            Value(items[i]);
        }
        out.push_back(']');
    }
    template <typename T>
    void Value(const std::optional<std::vector<T>>& items) {
        if (items)
            Value(*items);
        else
            out.append("null");
    }
    template <typename T>
    void Key(const char* key, const T& v) {
        Name(key);
        Value(v);
    }
};

}  // namespace

std::string UserProgress::ToJson() const {
    std::string out;
    AppendJson(out);
    return out;
}

// Appends without clearing, so a caller that reuses `out` must empty it first.
void UserProgress::AppendJson(std::string& out) const {
    // Written by hand so a save on the main thread reuses the caller's buffer; the bytes match
    // the JSON library's compact dump, which is what players' phones already hold.
    JsonOut w{out};
    w.Open();
    w.Key("current_money", CurrentMoney);
    w.Key("completed_level", CompletedLevel);
    w.Key("is_menu_tutorial_done", IsMenuTutorialDone);
    w.Key("is_color_tutorial_done", IsColorTutorialDone);
    w.Key("is_print_tutorial_done", IsPrintTutorialDone);
    w.Key("is_cut_tutorial_done", IsCutTutorialDone);
    w.Key("is_fligran_tutorial_done", IsFligranTutorialDone);
    w.Key("is_counter_tutorial_done", IsCounterTutorialDone);
    w.Key("is_separate_tutorial_done", IsSeparateTutorialDone);
    w.Key("is_sort_tutorial_done", IsSortTutorialDone);
    w.Key("is_atm_tutorial_done", IsAtmTutorialDone);
    w.Key("is_sort_atm_tutorial_done", IsSortAtmTutorialDone);
    w.Key("is_money_catch_tutorial_done", IsMoneyCatchTutorialDone);
    w.Key("is_rate_us_showed", IsRateUsShowed);
    w.Key("owned_map_items", OwnedMapItems);
    w.Key("owned_gift_items", OwnedGiftItems);
    w.Key("new_gift_claimed", NewGiftClaimed);
    w.Key("ad_pattern", AdPattern);
    w.Key("user_id", UserId);
    w.Key("advertisement_id", AdvertisementId);
    w.Key("apps_flyer_id", AppsflyerId);
    w.Key("music_state", Music);
    w.Key("effects_state", Effects);
    w.Key("notification_state", Notification);
    w.Key("vibration_state", Vibration);
    w.Key("ignored_versions", IgnoredVersions);
    out.push_back('}');
}

std::vector<std::string> UserProgress::ClampToValidRanges() {
    std::vector<std::string> changes;
    auto clamp = [&](int32_t& value, int32_t low, int32_t high, const char* key) {
        // A value already in range adds no message. A CurrentMoney of -5 becomes 0 and adds one
        // line with the key, the old value, the range and the new value.
        const int32_t fixed = std::clamp(value, low, high);
        if (fixed == value) return;
        changes.push_back(std::string("\"") + key + "\" " + std::to_string(value) + " is outside " +
                          std::to_string(low) + ".." + std::to_string(high) + "; using " +
                          std::to_string(fixed));
        value = fixed;
    };
    clamp(CurrentMoney, 0, kMaxMoney, "current_money");
    clamp(CompletedLevel, 0, kMaxCompletedLevel, "completed_level");
    return changes;
}

// The clamp comes first, so the result runs from 1 to kMaxCompletedLevel + 1: completed 4 plays 5,
// and -3 plays 1.
int32_t UserProgress::LevelToPlay(int32_t completed) {
    return std::clamp(completed, int32_t{0}, kMaxCompletedLevel) + 1;
}

// Normally one more than before, 4 to 5; at the maximum LevelToPlay gives one past it and min
// brings it back, so the count stays there.
int32_t UserProgress::AfterCompleting(int32_t completed) {
    return std::min(LevelToPlay(completed), kMaxCompletedLevel);
}

// Returns a whole record or nothing: values go into a local, and a parse error or a wrong type
// ends in the one catch.
std::optional<UserProgress> UserProgress::FromJson(std::string_view text, std::string* error,
                                                   std::vector<std::string>* knownKeys) {
    try {
        json j = json::parse(text);
        if (j.is_null()) throw std::invalid_argument("the record is null");
        if (!j.is_object()) throw std::invalid_argument("the record is not a JSON object");
        // Filled before the fields are read, so a later type error still leaves the list; a text
        // that fails to parse leaves the caller's vector as it was. A key holding null counts as
        // present.
        if (knownKeys) {
            knownKeys->clear();
            for (const char* key : kKeys)
                if (j.contains(key)) knownKeys->emplace_back(key);
        }
        UserProgress p;
        Read(j, "current_money", p.CurrentMoney);
        Read(j, "completed_level", p.CompletedLevel);
        Read(j, "is_menu_tutorial_done", p.IsMenuTutorialDone);
        Read(j, "is_color_tutorial_done", p.IsColorTutorialDone);
        Read(j, "is_print_tutorial_done", p.IsPrintTutorialDone);
        Read(j, "is_cut_tutorial_done", p.IsCutTutorialDone);
        Read(j, "is_fligran_tutorial_done", p.IsFligranTutorialDone);
        Read(j, "is_counter_tutorial_done", p.IsCounterTutorialDone);
        Read(j, "is_separate_tutorial_done", p.IsSeparateTutorialDone);
        Read(j, "is_sort_tutorial_done", p.IsSortTutorialDone);
        Read(j, "is_atm_tutorial_done", p.IsAtmTutorialDone);
        Read(j, "is_sort_atm_tutorial_done", p.IsSortAtmTutorialDone);
        Read(j, "is_money_catch_tutorial_done", p.IsMoneyCatchTutorialDone);
        Read(j, "is_rate_us_showed", p.IsRateUsShowed);
        // Owned items stay a list even when the file says null: every reader appends to them.
        if (auto it = j.find("owned_map_items"); it != j.end())
            p.OwnedMapItems = ReadStrings(*it, "owned_map_items").value_or(std::vector<std::string>{});
        // Null keeps the constructor's list here. Entries must be integers: a null inside the list
        // throws, whereas the map items skip it.
        if (auto it = j.find("owned_gift_items"); it != j.end() && !it->is_null()) {
            if (!it->is_array()) Wrong("owned_gift_items", "an array");
            p.OwnedGiftItems.clear();
            for (const json& e : *it) p.OwnedGiftItems.push_back(ToInt(e, "owned_gift_items"));
        }
        Read(j, "new_gift_claimed", p.NewGiftClaimed);
        Read(j, "ad_pattern", p.AdPattern);
        Read(j, "user_id", p.UserId);
        Read(j, "advertisement_id", p.AdvertisementId);
        Read(j, "apps_flyer_id", p.AppsflyerId);
        Read(j, "music_state", p.Music);
        Read(j, "effects_state", p.Effects);
        Read(j, "notification_state", p.Notification);
        Read(j, "vibration_state", p.Vibration);
        // Null is kept as no list, distinct from an empty one; a missing key keeps the
        // constructor's value.
        if (auto it = j.find("ignored_versions"); it != j.end())
            p.IgnoredVersions = ReadStrings(*it, "ignored_versions");
        return p;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace Helpers::UserData
