#include "userdata/UserProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Helpers::UserData {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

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

ordered_json OrNull(const std::optional<std::string>& s) {
    return s ? ordered_json(*s) : ordered_json(nullptr);
}

[[noreturn]] void Wrong(const std::string& key, const char* what) {
    throw std::invalid_argument("\"" + key + "\" is not " + what);
}

int32_t ToInt(const json& v, const std::string& key) {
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

void Read(const json& j, const char* key, std::optional<std::string>& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    out = it->is_null() ? std::nullopt : std::optional<std::string>(ToText(*it, key));
}

std::optional<std::vector<std::string>> ReadStrings(const json& v, const std::string& key) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_array()) Wrong(key, "an array");
    std::vector<std::string> out;
    for (const json& e : v)
        if (!e.is_null()) out.push_back(ToText(e, key));
    return out;
}

}  // namespace

std::string UserProgress::ToJson() const {
    ordered_json j;
    j["current_money"] = CurrentMoney;
    j["completed_level"] = CompletedLevel;
    j["is_menu_tutorial_done"] = IsMenuTutorialDone;
    j["is_color_tutorial_done"] = IsColorTutorialDone;
    j["is_print_tutorial_done"] = IsPrintTutorialDone;
    j["is_cut_tutorial_done"] = IsCutTutorialDone;
    j["is_fligran_tutorial_done"] = IsFligranTutorialDone;
    j["is_counter_tutorial_done"] = IsCounterTutorialDone;
    j["is_separate_tutorial_done"] = IsSeparateTutorialDone;
    j["is_sort_tutorial_done"] = IsSortTutorialDone;
    j["is_atm_tutorial_done"] = IsAtmTutorialDone;
    j["is_sort_atm_tutorial_done"] = IsSortAtmTutorialDone;
    j["is_money_catch_tutorial_done"] = IsMoneyCatchTutorialDone;
    j["is_rate_us_showed"] = IsRateUsShowed;
    j["owned_map_items"] = OwnedMapItems;
    j["owned_gift_items"] = OwnedGiftItems;
    j["new_gift_claimed"] = NewGiftClaimed;
    j["ad_pattern"] = OrNull(AdPattern);
    j["user_id"] = OrNull(UserId);
    j["advertisement_id"] = OrNull(AdvertisementId);
    j["apps_flyer_id"] = OrNull(AppsflyerId);
    j["music_state"] = Music;
    j["effects_state"] = Effects;
    j["notification_state"] = Notification;
    j["vibration_state"] = Vibration;
    j["ignored_versions"] = IgnoredVersions ? ordered_json(*IgnoredVersions) : ordered_json(nullptr);
    // Invalid UTF-8 in an id must not stop the save; it is written as U+FFFD.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::vector<std::string> UserProgress::ClampToValidRanges() {
    std::vector<std::string> changes;
    auto clamp = [&](int32_t& value, int32_t low, int32_t high, const char* key) {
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

int32_t UserProgress::LevelToPlay(int32_t completed) {
    return std::clamp(completed, int32_t{0}, kMaxCompletedLevel) + 1;
}

int32_t UserProgress::AfterCompleting(int32_t completed) {
    return std::min(LevelToPlay(completed), kMaxCompletedLevel);
}

std::optional<UserProgress> UserProgress::FromJson(std::string_view text, std::string* error,
                                                   std::vector<std::string>* knownKeys) {
    try {
        json j = json::parse(text);
        if (j.is_null()) throw std::invalid_argument("the record is null");
        if (!j.is_object()) throw std::invalid_argument("the record is not a JSON object");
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
        if (auto it = j.find("ignored_versions"); it != j.end())
            p.IgnoredVersions = ReadStrings(*it, "ignored_versions");
        return p;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace Helpers::UserData
