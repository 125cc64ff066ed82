#pragma once
#include <span>

#include <glm/glm.hpp>

namespace Game::Controllers {

/// Where a floating amount of the catch bonus stands so that it does not cover the ones still
/// on screen. Its drawn point when that is clear; else the first clear spot of a few fixed
/// ones in the area: at the drawn x on each row the amount's height allows, then at the outer
/// edge of the drawn point's half, then of the other half; else where it covers the least.
/// Centres, sizes (full extents) and the area's corners share one set of units; at most
/// kMaxRows rows are tried.
struct FloatingAmountPlacement {
    static constexpr int kMaxRows = 8;
    struct Box {
        glm::vec2 Center{0.0f};
        glm::vec2 Size{0.0f};
    };
    static glm::vec2 Place(glm::vec2 drawn, glm::vec2 size, glm::vec2 areaMin, glm::vec2 areaMax,
                           std::span<const Box> shown);
};

}  // namespace Game::Controllers
