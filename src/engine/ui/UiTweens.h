#pragma once
#include <glm/glm.hpp>

#include "engine/core/Tween.h"

namespace engine::ui {
class Graphic;
class Image;
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui

/// Tween factories for UI values; each tween targets the component and dies with it.
namespace engine::tween {
Tween Fade(ui::Graphic& g, float alpha, float duration);
Tween Color(ui::Graphic& g, const glm::vec4& color, float duration);
Tween Fade(ui::CanvasGroup& g, float alpha, float duration);
Tween FillAmount(ui::Image& image, float to, float duration);
Tween AnchorPos(ui::RectTransform& rt, const glm::vec2& to, float duration);
Tween SizeDelta(ui::RectTransform& rt, const glm::vec2& to, float duration);
}  // namespace engine::tween
