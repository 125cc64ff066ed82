#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Game::Rules {

/// How the sprite catalogue names a watermark design k: the full picture "fligran_k", its strips
/// "fligran_k_pieceR" (one per row, R from 0) and the note overlay "money_fligran_k".
struct FiligranCatalog {
    static std::string DesignName(int k) { return "fligran_" + std::to_string(k); }
    static std::string OverlayName(std::string_view designName) { return "money_" + std::string(designName); }

    /// A full picture: starts with "fligran_" and is no strip.
    static bool IsDesign(std::string_view name);
    /// The design id of a full picture's name; none for any other name.
    static std::optional<int> DesignId(std::string_view name);
    /// One of design k's strips.
    static bool IsStripOf(std::string_view name, int k);
    /// The true piece of row `row` of design k. "_3_piece1" must not also match "_3_piece12".
    static bool IsTruePiece(std::string_view name, int k, int row);
    /// A decoy for row `row` of design k: any strip of any design except that row's true piece.
    static bool IsOtherPiece(std::string_view name, int k, int row);
};

/// The watermark puzzle's rules, apart from its scroll views.
struct FiligranRules {
    /// The least drag, in scroll-bar units, that lets a lift move its row: an eighth of a piece.
    static float Threshold(int columns) {
        return columns > 1 ? (1.0f / static_cast<float>(columns - 1)) * 0.125f : 0.0f;
    }
    /// The row's next logical position after a lift. `moved` says whether the drag was long
    /// enough to count as moving (then the swipe's direction, +1, -1 or 0, is applied).
    static int PositionAfterLift(int previous, float barValue, float previousBarValue, int swipe, int columns,
                                 bool& moved);
    /// The column shown at a logical position (negative positions count from the end).
    static int ShownColumn(int position, int columns);
};

}  // namespace Game::Rules
