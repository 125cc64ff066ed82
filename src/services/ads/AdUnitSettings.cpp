/*
 * Turns a JSON text into lists of ad-unit ids per format and picks the set that fits an
 * environment. LoadBuiltIn fetches the text resource and hands it to Parse, which reads both
 * groups through ReadGroup and ReadIds. Absent or mistyped parts become empty lists, so Parse
 * fails only on text that is not a JSON object.
 */
#include "services/ads/AdUnitSettings.h"

#include <nlohmann/json.hpp>

#include "config/GameConfigManagerBase.h"
#include "core/LogManager.h"

namespace Helpers::Ads {

using LogSystem::LogManager;

namespace {
// A missing key or a non-array value gives an empty list without a warning; a bad element costs
// only itself, and the rest keep their order.
std::vector<std::string> ReadIds(const nlohmann::json& group, const char* key) {
    std::vector<std::string> ids;
    auto it = group.find(key);
    if (it == group.end() || !it->is_array()) return ids;
    for (const auto& v : *it) {
        // The type test has to come first, since get<std::string>() throws on a non-string value.
        if (v.is_string() && AdUnitSettings::IsValidAdUnitId(v.get<std::string>()))
            ids.push_back(v.get<std::string>());
        else
            LogManager::LogWarning(AdUnitSettings::kLogName,
                                   std::string("Ignoring a malformed ad-unit id in ") + key);
    }
    return ids;
}
AdUnitIds ReadGroup(const nlohmann::json& root, const char* key) {
    AdUnitIds ids;
    auto it = root.find(key);
    if (it == root.end() || !it->is_object()) return ids;
    ids.Rewarded = ReadIds(*it, "rewarded");
    ids.Banner = ReadIds(*it, "banner");
    ids.Interstitial = ReadIds(*it, "interstitial");
    return ids;
}
}  // namespace

// The reference points into this object, so it must not outlive the settings.
const AdUnitIds& AdUnitSettings::For(Helpers::Config::EnvironmentType environment) const {
    return environment == Helpers::Config::EnvironmentType::Production ? Production : Test;
}

bool AdUnitSettings::IsValidAdUnitId(std::string_view id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<AdUnitSettings> AdUnitSettings::Parse(std::string_view json) {
    // The false turns exceptions off: malformed text comes back as a discarded value, tested next.
    nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    AdUnitSettings s;
    s.Production = ReadGroup(root, "production");
    s.Test = ReadGroup(root, "test");
    return s;
}

AdUnitSettings AdUnitSettings::LoadBuiltIn() {
    auto text = Helpers::Config::GameConfigManagerBase::LoadTextResource(kResourceName);
    if (!text) {
        LogManager::LogWarning(kLogName, "No ad-unit settings are shipped; the advert SDK gets no ad units");
        return {};
    }
    auto parsed = Parse(*text);
    if (!parsed) {
        LogManager::LogError(kLogName,
                             "The ad-unit settings are not a JSON object; the advert SDK gets no ad units");
        return {};
    }
    return *parsed;
}

}  // namespace Helpers::Ads
