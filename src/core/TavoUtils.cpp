/*
 * Helpers for measuring the screen, placing points on a canvas, identifying the install and fading
 * audio. World points pass through a camera and screen points are divided by the screen size; both
 * then end in ViewportToCanvasPosition, which puts the origin at the canvas centre.
 */
#include "core/TavoUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/audio/AudioSource.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Helpers::Utils {

bool TavoUtils::IsTablet(int width, int height, float dpi, PlatformType platform) {
    if (std::max(width, height) < 800) return false;
    if (platform != PlatformType::Andorid && platform != PlatformType::Apple) return false;
    if (dpi <= 0.0f) return false;  // unknown density: cannot measure, so not a tablet
    // Pixels divided by density give inches: 2560x1600 at 320 dpi is 8 x 5, a diagonal of about
    // 9.4, so a tablet; 1920x1080 at 400 dpi is 4.8 x 2.7, about 5.5, so not.
    float w = static_cast<float>(width) / dpi, h = static_cast<float>(height) / dpi;
    return std::sqrt(w * w + h * h) >= 6.5f;
}

bool TavoUtils::IsTablet() {
    return IsTablet(engine::Screen::width(), engine::Screen::height(), engine::Screen::dpi(),
                    GetPlatformType());
}

std::string TavoUtils::GetDeviceId() {
    const std::string path = engine::Platform::DataPath("device_id");
    if (auto stored = engine::ReadFile(path)) {
        std::string id = *stored;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
        // Only the form written below, four groups of eight hex digits, is accepted; an empty or
        // damaged file leads to a new id that replaces it.
        bool hex =
            id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(c); });
        if (hex) return id;
    }
    std::random_device rd;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x%08x%08x%08x", rd(), rd(), rd(), rd());
    // An id that cannot be kept is still usable for this run; the next run simply makes another.
    // Its disk sync is no reason to hold up the frame that registers the player.
    engine::WriteFileAtomicLater(path, buf);
    return buf;
}

bool TavoUtils::HasInternetConnection() {
    return engine::Platform::HasNetwork();
}

float TavoUtils::GetNotchHeight(float referenceHeight) {
    float screenHeight = static_cast<float>(engine::Screen::height());
    if (screenHeight <= 0.0f) return 0.0f;
    glm::vec4 safe = engine::Screen::safeArea();
    float yMax = safe.y + safe.w;
    // The safe area's top edge is y plus height (w). With a 2400 pixel screen, a top edge at 2280
    // and a reference height of 1920, the result is 120 * 1920 / 2400 = 96.
    return (screenHeight - yMax) * referenceHeight / screenHeight;
}

void TavoUtils::SetAlpha(engine::ui::Graphic& graphic, float alpha) {
    graphic.color.a = alpha;
}

bool TavoUtils::IsPointInsideOfRectTransform(const glm::vec3& point, const engine::ui::RectTransform& rect) {
    glm::vec3 c[4];  // bottom-left, top-left, top-right, bottom-right
    rect.GetWorldCorners(c);
    // Compares x and y only and ignores depth; the corners chosen bound the rectangle exactly when
    // its sides are parallel to the axes.
    return point.x >= c[1].x && point.x <= c[2].x && point.y >= c[0].y && point.y <= c[2].y;
}

glm::vec3 TavoUtils::ViewportToCanvasPosition(const engine::ui::Canvas& canvas, const glm::vec3& p) {
    // A canvas without a RectTransform keeps size zero, so every point maps to the origin.
    glm::vec2 size(0.0f);
    if (auto* rt = canvas.gameObject().GetComponent<engine::ui::RectTransform>()) size = rt->rect().size();
    // Viewport coordinates start in a corner, canvas ones in the middle: on a 1080x1920 canvas
    // (0.75, 0.5) becomes (270, 0).
    glm::vec3 centred = p - glm::vec3(0.5f, 0.5f, 0.0f);
    return {centred.x * size.x, centred.y * size.y, 0.0f};
}

glm::vec3 TavoUtils::ScreenToCanvasPosition(const engine::ui::Canvas& canvas, const glm::vec3& p) {
    // The lower bound of 1 prevents a division by zero when the screen reports no size.
    float w = static_cast<float>(std::max(1, engine::Screen::width()));
    float h = static_cast<float>(std::max(1, engine::Screen::height()));
    return ViewportToCanvasPosition(canvas, {p.x / w, p.y / h, 0.0f});
}

glm::vec3 TavoUtils::WorldToCanvasPosition(const engine::ui::Canvas& canvas, const glm::vec3& p,
                                           engine::Camera* camera) {
    if (!camera) camera = engine::Camera::main();
    // With no camera at all the point falls on the canvas centre, since (0.5, 0.5) maps to zero.
    if (!camera) return ViewportToCanvasPosition(canvas, {0.5f, 0.5f, 0.0f});
    return ViewportToCanvasPosition(canvas, camera->WorldToViewportPoint(p));
}

engine::Tween TavoUtils::AudioFadeOut(engine::AudioSource& source, float seconds) {
    // The lambdas hold a plain pointer and own nothing, so the source must still exist whenever
    // the tween calls them.
    engine::AudioSource* s = &source;
    return engine::tween::To<float>([s] { return s->volume; }, [s](float v) { s->volume = v; }, 0.0f, seconds,
                                    s)
        .SetEase(engine::Ease::Linear)
        .OnComplete([s] { s->Stop(); });
}

}  // namespace Helpers::Utils
