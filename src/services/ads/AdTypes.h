#pragma once
#include <cstdint>
#include <string>

namespace Helpers::Ads {

/// How a shown advert ended.
enum class AdResult : int32_t { Skipped = 0, Completed = 1, DisplayFailed = 2 };

enum class AdFormat : int32_t { None = 0, Banner = 1, Interstitial = 2, Rewarded = 3 };

/// What a rewarded advert is shown for; handed back with its result.
struct RewardedRequest {
    std::string Placement;   // where in the game the advert is offered
    std::string RewardName;  // what the player gets
    int32_t Level = 0;       // completed levels when the advert was requested
};

struct InterstitialRequest {
    std::string Placement;
    int32_t Level = 0;
};

/// "Interstitial", "Rewarded", "Banner" or "None", for logs.
const char* AdFormatName(AdFormat format);

}  // namespace Helpers::Ads
