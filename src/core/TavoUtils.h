#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/JsonColor.h"
#include "core/PlatformType.h"
#include "engine/core/Random.h"
#include "engine/core/Tween.h"

namespace engine {
class AudioSource;
class Camera;
namespace ui {
class Canvas;
class Graphic;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace Helpers::Utils {

class TavoUtils {
public:
    static inline const glm::vec3 Vector3One{1.0f, 1.0f, 1.0f};

    /// A uniformly drawn element, or the default value (null) for an empty list without drawing.
    template <typename T>
    static T RandomElement(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }
    /// Draws like RandomElement and removes the drawn element.
    template <typename T>
    static T RandomElementRemove(std::vector<T>& list) {
        if (list.empty()) return T{};
        size_t i = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())));
        T value = std::move(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return value;
    }

    /// True only on phone platforms with a screen diagonal of at least 6.5 inches.
    static bool IsTablet(int width, int height, float dpi, PlatformType platform);
    /// The same test on this screen.
    static bool IsTablet();
    /// A stable random id of this install, kept in the data directory ("device_id").
    static std::string GetDeviceId();
    static bool HasInternetConnection();
    /// Height of the notch area, in units of a canvas `referenceHeight` tall.
    static float GetNotchHeight(float referenceHeight);

    static void SetAlpha(engine::ui::Graphic& graphic, float alpha);
    /// Inside the rectangle's world corners, edges included.
    static bool IsPointInsideOfRectTransform(const glm::vec3& point, const engine::ui::RectTransform& rect);
    static glm::vec3 ViewportToCanvasPosition(const engine::ui::Canvas& canvas, const glm::vec3& p);
    static glm::vec3 ScreenToCanvasPosition(const engine::ui::Canvas& canvas, const glm::vec3& p);
    /// With no camera the main camera projects the point.
    static glm::vec3 WorldToCanvasPosition(const engine::ui::Canvas& canvas, const glm::vec3& p,
                                           engine::Camera* camera = nullptr);
    /// Fades the source's volume to 0 over `seconds`, then stops it.
    static engine::Tween AudioFadeOut(engine::AudioSource& source, float seconds);
    static PlatformType GetPlatformType() { return PlatformType::Andorid; }
    static int FloorToInt(float value) { return static_cast<int>(std::floor(value)); }
    static glm::vec4 SetAlpha(glm::vec4 color, float alpha) {
        color.a = alpha;
        return color;
    }
    static glm::vec2 ToVector2(const glm::vec3& v) { return {v.x, v.y}; }
    /// Editor-only hooks do nothing in a player build.
    template <typename F>
    static void FireActionIsEditor(F&&) {}

    static JsonColor ToJson(const glm::vec4& c) {
        JsonColor j;
        j.R = c.r;
        j.G = c.g;
        j.B = c.b;
        j.A = c.a;
        return j;
    }
    static glm::vec4 ToColor(JsonColor c) { return c.GetValue(); }
};

}  // namespace Helpers::Utils
