#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Helpers::UserData {

/// The one record kept between runs. Field order is the key order of the saved JSON object.
/// Unset strings and the ignored-versions list are written as null.
struct UserProgress {
    int32_t CurrentMoney = 0;
    int32_t CompletedLevel = 0;
    bool IsMenuTutorialDone = false;
    bool IsColorTutorialDone = false;
    bool IsPrintTutorialDone = false;
    bool IsCutTutorialDone = false;
    bool IsFligranTutorialDone = false;
    bool IsCounterTutorialDone = false;
    bool IsSeparateTutorialDone = false;
    bool IsSortTutorialDone = false;
    bool IsAtmTutorialDone = false;
    bool IsSortAtmTutorialDone = false;
    bool IsMoneyCatchTutorialDone = false;
    bool IsRateUsShowed = false;
    std::vector<std::string> OwnedMapItems;
    std::vector<int32_t> OwnedGiftItems;
    bool NewGiftClaimed = false;
    std::optional<std::string> AdPattern;
    std::optional<std::string> UserId;
    std::optional<std::string> AdvertisementId;
    std::optional<std::string> AppsflyerId;
    bool Music = false;
    bool Effects = false;
    bool Notification = false;
    bool Vibration = false;
    std::optional<std::vector<std::string>> IgnoredVersions;

    /// Compact JSON, the 26 keys in field order.
    std::string ToJson() const;
    /// A record read from JSON text, starting from the constructor's values; unknown keys are
    /// ignored. Nothing (with `error` set) for invalid JSON, the literal null, a non-object, or a
    /// known key holding the wrong kind of value.
    static std::optional<UserProgress> FromJson(std::string_view text, std::string* error = nullptr);

    bool operator==(const UserProgress&) const = default;
};

}  // namespace Helpers::UserData
