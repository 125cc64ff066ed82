/*
 * Converts the platform's safe rectangle and DPI into pixel sizes, with the DPI arithmetic kept in
 * the two functions that take it as a parameter.
 */
#include "ui/widgets/SafeAreaUtil.h"

#include "engine/platform/Screen.h"

namespace {
bool Trusted(float dpi) {
    return dpi >= 25.0f && dpi <= 1000.0f;
}
}  // namespace

glm::vec4 SafeAreaUtil::SafeArea() {
    return engine::Screen::safeArea();
}

float SafeAreaUtil::TopAreaHeight() {
    const glm::vec4 a = SafeArea();
    // With height 2000, y 60 and safe height 1840, the top strip is 100.
    return static_cast<float>(engine::Screen::height()) - (a.y + a.w);
}

float SafeAreaUtil::BottomAreaHeight() {
    return SafeArea().y;
}
float SafeAreaUtil::BottomAreaHeightIncBanner() {
    return BottomAreaHeight() + BannerHeight();
}
float SafeAreaUtil::BannerHeight() {
    return BannerHeightFor(engine::Screen::dpi());
}
float SafeAreaUtil::Dpi() {
    return DpiFor(engine::Screen::dpi());
}
float SafeAreaUtil::DpiFor(float dpi) {
    return Trusted(dpi) ? dpi : 160.0f;
}
float SafeAreaUtil::BannerHeightFor(float dpi) {
    // 320 DPI gives 320 * 50 / 160 = 100.
    return Trusted(dpi) ? dpi * 50.0f / 160.0f : 50.0f;
}
