#pragma once
#include <glm/glm.hpp>

/// Screen measures in pixels for laying out around the notch, the home bar and the banner ad.
/// The screen's DPI is trusted only between 25 and 1000.
class SafeAreaUtil {
public:
    /// x, y, width, height, origin at the bottom left.
    static glm::vec4 SafeArea();
    static float TopAreaHeight();
    static float BottomAreaHeight();
    static float BottomAreaHeightIncBanner();
    /// A 50-unit banner at 160 DPI, in pixels.
    static float BannerHeight();
    static float Dpi();

    /// The same rules for a given DPI, so they can be checked without a screen.
    static float DpiFor(float dpi);
    static float BannerHeightFor(float dpi);
};
