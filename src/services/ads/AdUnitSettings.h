#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/EnvironmentType.h"

namespace Helpers::Ads {

/// The advert SDK's ad-unit ids per format, in the SDK's order.
struct AdUnitIds {
    std::vector<std::string> Rewarded;
    std::vector<std::string> Banner;
    std::vector<std::string> Interstitial;
};

/// Ad-unit ids are application settings, not code: production lists for the store build and one
/// test id per format for every other environment. Read from the text resource
/// "Settings/ad_units" ({"production": {...}, "test": {...}}, each with "rewarded", "banner" and
/// "interstitial" lists of 32 lowercase hexadecimal digits).
struct AdUnitSettings {
    static constexpr const char* kLogName = "Helpers.Ads.AdUnitSettings";
    static constexpr const char* kResourceName = "Settings/ad_units";

    AdUnitIds Production;
    AdUnitIds Test;

    /// The ids for an environment: production only in Production.
    const AdUnitIds& For(Helpers::Config::EnvironmentType environment) const;

    /// Parses the settings JSON. Ids of the wrong form are dropped with a warning (the SDK would
    /// reject them anyway); nothing when the text is not a JSON object.
    static std::optional<AdUnitSettings> Parse(std::string_view json);
    /// The built-in resource, or empty lists (logged) when it is missing or unusable.
    static AdUnitSettings LoadBuiltIn();
    /// 32 lowercase hexadecimal digits.
    static bool IsValidAdUnitId(std::string_view id);
};

}  // namespace Helpers::Ads
