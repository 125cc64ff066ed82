#include "engine/platform/Screen.h"

#include <algorithm>

namespace engine {
namespace {

constexpr float kPhoneDpi = 420.0f;
constexpr float kPhoneWidth = 1080.0f;

struct ScreenState {
    int width = 1080;
    int height = 1920;
    int pointWidth = 0;  // 0: same as pixels
    int pointHeight = 0;
    float dpi = 0.0f;        // 0: unknown, as in a window on a display that reports none
    glm::vec4 insets{0.0f};  // left, bottom, right, top
};

ScreenState& S() {
    static ScreenState s;
    return s;
}

}  // namespace

int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}
float Screen::dpi() {
    // Without a reported density the screen stands in for a phone of the reference one's size
    // (1080 px at 420 dpi), so a smaller window is a smaller phone, not a denser one: a banner
    // of fixed points then keeps its share of the screen.
    const ScreenState& s = S();
    return s.dpi > 0.0f ? s.dpi : kPhoneDpi * static_cast<float>(s.width) / kPhoneWidth;
}

glm::vec4 Screen::safeArea() {
    const ScreenState& s = S();
    float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    float left = std::clamp(s.insets.x, 0.0f, w), bottom = std::clamp(s.insets.y, 0.0f, h);
    float right = std::clamp(s.insets.z, 0.0f, w - left), top = std::clamp(s.insets.w, 0.0f, h - bottom);
    return {left, bottom, w - left - right, h - bottom - top};
}

void Screen::SetSize(int w, int h) {
    S().width = std::max(1, w);
    S().height = std::max(1, h);
}

void Screen::SetDpi(float dpi) {
    if (dpi > 0.0f) S().dpi = dpi;
}

void Screen::SetWindowPointSize(int w, int h) {
    S().pointWidth = std::max(0, w);
    S().pointHeight = std::max(0, h);
}

glm::vec2 Screen::pixelsPerPoint() {
    const ScreenState& s = S();
    if (s.pointWidth <= 0 || s.pointHeight <= 0) return glm::vec2(1.0f);
    return {static_cast<float>(s.width) / static_cast<float>(s.pointWidth),
            static_cast<float>(s.height) / static_cast<float>(s.pointHeight)};
}

void Screen::SetSimulatedSafeArea(float left, float bottom, float right, float top) {
    S().insets = glm::max(glm::vec4(left, bottom, right, top), glm::vec4(0.0f));
}

void Screen::ClearSimulatedSafeArea() {
    S().insets = glm::vec4(0.0f);
}

void Screen::Reset() {
    S() = ScreenState{};
}

}  // namespace engine
