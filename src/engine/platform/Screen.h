#pragma once
#include <glm/glm.hpp>

namespace engine {

/// The drawable surface in pixels. The window (or the headless launcher) keeps it current.
class Screen {
public:
    static int width();
    static int height();
    /// The reported density, or a phone's for this width when the display reports none.
    static float dpi();
    /// x, y, w, h in pixels, origin bottom-left; the whole screen unless a safe area is simulated.
    static glm::vec4 safeArea();

    /// The drawable size in pixels (window owner, on every size change).
    static void SetSize(int w, int h);
    static void SetDpi(float dpi);
    /// The window size in points, when it differs from the drawable (high-DPI displays); mouse
    /// coordinates arrive in points and are scaled by pixelsPerPoint.
    static void SetWindowPointSize(int w, int h);
    static glm::vec2 pixelsPerPoint();
    /// Insets in pixels from each edge (a notch, a home bar); kept as insets so a resize keeps them.
    static void SetSimulatedSafeArea(float left, float bottom, float right, float top);
    static void ClearSimulatedSafeArea();
    /// Back to the portrait phone default (1080×1920, 420 dpi, no insets); for tests.
    static void Reset();
};

}  // namespace engine
