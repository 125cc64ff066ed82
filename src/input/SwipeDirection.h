#pragma once
#include <optional>

namespace TouchSystem {

/// Only Right and Left are ever raised; Up and Down keep their numbers for subscribers that switch on them.
enum class SwipeDirection : int { Up = 0, Down = 1, Right = 2, Left = 3 };

/// The swipe a touch makes on its first moving frame: the sign of its horizontal travel since it
/// began. No distance or speed threshold, so a purely vertical first move decides "no swipe".
inline std::optional<SwipeDirection> DetectSwipe(float firstX, float currentX) {
    float dx = currentX - firstX;
    if (dx < 0.0f) return SwipeDirection::Left;
    if (dx > 0.0f) return SwipeDirection::Right;
    return std::nullopt;
}

}  // namespace TouchSystem
