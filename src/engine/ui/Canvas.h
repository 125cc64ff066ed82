#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {

class RectTransform;

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
/// How ScaleWithScreenSize fits the reference resolution to the screen.
enum class ScreenMatchMode {
    /// Blend width and height by matchWidthOrHeight.
    MatchWidthOrHeight,
    /// The whole reference area stays on screen: the canvas grows along the longer side only, so
    /// a layout made for the reference is never squeezed.
    Expand,
};

/// Root of a screen-space UI hierarchy. A root canvas covers the screen; its units are reference
/// pixels scaled to the real screen. Nested canvases with overrideSorting draw in their own turn.
class Canvas : public Component {
public:
    /// Canvases draw in ascending sortingOrder (popups above HUD); ties keep enabling order.
    int sortingOrder = 0;
    /// Only for nested canvases: draw with sortingOrder instead of inside the parent canvas.
    bool overrideSorting = false;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0 follows the screen width, 1 the height, between blends the two logarithmically.
    float matchWidthOrHeight = 0.0f;
    /// Scale used with ConstantPixelSize.
    float constantScaleFactor = 1.0f;
    /// Above 0: on a screen wider than this width-to-height ratio, a root canvas covers only a
    /// centred column of that ratio (letterboxed), so a portrait layout is not stretched across
    /// a landscape window.
    float maxAspect = 0.0f;
    /// The part of a screen of this size a root canvas covers (centred), from maxAspect.
    glm::vec2 AreaFor(glm::vec2 screen) const;
    /// Kept for screens that set it; overlay canvases do not use a camera distance.
    float planeDistance = 100.0f;

    /// Reference units to screen pixels (of the root canvas for nested ones).
    float scaleFactor() const;
    /// Scale for a screen of this size, from the scaler settings.
    float ScaleFactorFor(glm::vec2 screen) const;
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    /// Order among canvases that draw separately: enabling order breaks sortingOrder ties.
    uint64_t enableSequence() const { return _sequence; }

    /// Every enabled canvas, in enabling order.
    static const std::vector<Canvas*>& AllCanvases();
    /// Places a root canvas over a screen of this size (the UI system calls it each layout).
    void ApplyScreen(glm::vec2 screen);

    void OnEnable() override;
    void OnDisable() override;

private:
    /// Everything a placement is made from. Placing again from the same changes nothing, so
    /// ApplyScreen then stops at the comparison (it runs for every root canvas every frame).
    struct Placement {
        glm::vec2 screen{-1.0f};
        ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
        glm::vec2 referenceResolution{0.0f};
        ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
        float matchWidthOrHeight = 0.0f, constantScaleFactor = 0.0f, maxAspect = 0.0f;
        const RectTransform* rect = nullptr;
        const RectTransform* parentRect = nullptr;
        uint32_t rectRevision = 0, poseVersion = 0;
        bool operator==(const Placement&) const = default;
    };
    Placement PlacementFor(glm::vec2 screen, const RectTransform& rt) const;

    float _scaleFactor = 1.0f;
    uint64_t _sequence = 0;
    Placement _placed;  // the last placement's, after it was made
    bool _hasPlaced = false;
};

}  // namespace engine::ui
