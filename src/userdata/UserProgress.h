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
    /// Far beyond what anyone plays, and small enough that the level after it, payouts and
    /// event names never overflow.
    static constexpr int32_t kMaxCompletedLevel = 1'000'000;
    /// Payouts saturate here rather than wrap.
    static constexpr int32_t kMaxMoney = 2'147'483'647;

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
    /// The same text appended to `out`, so a kept buffer can take it without growing.
    void AppendJson(std::string& out) const;
    /// A record read from JSON text, starting from the constructor's values; unknown keys are
    /// ignored. Nothing (with `error` set) for invalid JSON, the literal null, a non-object, or a
    /// known key holding the wrong kind of value.
    /// `knownKeys`, when given, receives the record keys the text holds.
    static std::optional<UserProgress> FromJson(std::string_view text, std::string* error = nullptr,
                                                std::vector<std::string>* knownKeys = nullptr);

    /// Brings money and the completed level into their valid ranges; one line per value it
    /// changed, saying what it was and what it became.
    std::vector<std::string> ClampToValidRanges();
    /// The level being played after `completed` levels, safe for any stored value.
    static int32_t LevelToPlay(int32_t completed);
    /// `completed` plus the level just finished, saturating at the maximum.
    static int32_t AfterCompleting(int32_t completed);

    bool operator==(const UserProgress&) const = default;
};

}  // namespace Helpers::UserData
