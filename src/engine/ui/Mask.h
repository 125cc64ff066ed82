#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

/// Clips its children to its rectangle; its own graphic is drawn only when showMaskGraphic.
/// Clipping is rectangular (the screen-aligned bounds of the rectangle).
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

/// Clips its children to its rectangle, inset by padding (left, bottom, right, top, pixels).
class RectMask2D : public Component {
public:
    glm::vec4 padding{0.0f};
};

}  // namespace engine::ui
