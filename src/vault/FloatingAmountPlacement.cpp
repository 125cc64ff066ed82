/*
 * Scores candidate centres by the area they would share with the boxes shown. The drawn point
 * comes first, and the first candidate with no overlap ends the search. Otherwise the lowest total
 * wins, the earlier one on a tie.
 */
#include "vault/FloatingAmountPlacement.h"

#include <algorithm>

namespace Game::Controllers {

namespace {
float Covered(glm::vec2 center, glm::vec2 size, const FloatingAmountPlacement::Box& other) {
    // Overlap per axis: two 4 by 2 boxes with centres 3 apart in x give (1, 2), so area 2. Boxes
    // that merely touch count as clear.
    const glm::vec2 reach = (size + other.Size) * 0.5f - glm::abs(center - other.Center);
    return reach.x > 0.0f && reach.y > 0.0f ? reach.x * reach.y : 0.0f;
}
}  // namespace

glm::vec2 FloatingAmountPlacement::Place(glm::vec2 drawn, glm::vec2 size, glm::vec2 areaMin,
                                         glm::vec2 areaMax, std::span<const Box> shown) {
    const glm::vec2 lo = glm::min(areaMin, areaMax), hi = glm::max(areaMin, areaMax);
    const bool rightHalf = drawn.x >= (lo.x + hi.x) * 0.5f;
    const float xs[] = {drawn.x, rightHalf ? hi.x : lo.x, rightHalf ? lo.x : hi.x};
    const float span = hi.y - lo.y;
    // A span of 10 and a height of 3 give 4 rows, spread from edge to edge.
    const int rows = size.y > 0.0f ? std::min(static_cast<int>(span / size.y) + 1, kMaxRows) : 1;
    float ys[kMaxRows + 1] = {drawn.y};
    for (int r = 0; r < rows; ++r)
        ys[r + 1] = rows > 1 ? lo.y + span * static_cast<float>(r) / static_cast<float>(rows - 1)
                             : (lo.y + hi.y) * 0.5f;

    glm::vec2 best = drawn;
    float bestCovered = -1.0f;
    for (float x : xs)
        for (int r = 0; r <= rows; ++r) {
            const glm::vec2 at{x, ys[r]};
            float covered = 0.0f;
            for (const Box& other : shown) covered += Covered(at, size, other);
            if (covered <= 0.0f) return at;
            // The negative start value marks that no candidate is stored yet.
            if (bestCovered < 0.0f || covered < bestCovered) {
                best = at;
                bestCovered = covered;
            }
        }
    return best;
}

}  // namespace Game::Controllers
