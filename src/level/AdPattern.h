#pragma once
#include <string_view>

namespace Game::Managers {

/// The interstitial pacing chosen remotely per player ("A" to "E"); all off until applied.
struct AdPattern {
    static inline bool IsInterAtMidInLevel = false;
    static inline bool IsWaitForUserUnTouch = false;
    static inline bool IsWaitAfterInter = false;

    /// Clears every flag, then sets those of the pattern; an unknown pattern leaves all off.
    static void SetAdPattern(std::string_view pattern) {
        IsInterAtMidInLevel = false;
        IsWaitForUserUnTouch = false;
        IsWaitAfterInter = false;
        if (pattern == "B") {
            IsInterAtMidInLevel = true;
        } else if (pattern == "C") {
            IsWaitForUserUnTouch = true;
        } else if (pattern == "D") {
            IsInterAtMidInLevel = true;
            IsWaitForUserUnTouch = true;
        } else if (pattern == "E") {
            IsWaitForUserUnTouch = true;
            IsWaitAfterInter = true;
        }
    }
};

}  // namespace Game::Managers
