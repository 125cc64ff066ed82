#pragma once
#include <string>

namespace PopupSystem {

/// The dialogs the game can open; the numbers are part of the vocabulary (3 is unused).
enum class PopupType : int {
    None = 0,
    Settings = 1,
    Success = 2,
    DailyReward = 4,
    RateUs = 5,
    Notification = 6,
    BonusGecis = 7,
};

std::string PopupTypeName(PopupType type);

}  // namespace PopupSystem
