#pragma once
#include <memory>
#include <string>
#include <vector>

#include "model/MoneyData.h"

namespace Game::Rules {

/// The sort machine's rules, apart from its scene objects.
struct SortRules {
    static constexpr int kKindCount = 3;
    static constexpr int kBaleCount = 15;

    using Kinds = std::vector<std::shared_ptr<const System::MoneyData>>;

    /// The kinds a sort round may use: no "special" kinds, one kind per value (first wins), in
    /// the order given.
    static Kinds UsableKinds(const Kinds& candidates);
    /// The same, into `out` (cleared first).
    static void UsableKinds(const Kinds& candidates, Kinds& out);

    /// Where the round's kinds come from: the level's unlocked kinds when they offer `count`
    /// usable ones, else the game's own kinds. `fellBack` says which; the result may still hold
    /// fewer than `count` kinds when even the game's own do not offer enough.
    static Kinds ChooseKindSource(const Kinds& unlocked, const Kinds& builtIn, int count, bool& fellBack);
    /// The same, built in two lists the caller keeps; the result is one of them.
    static const Kinds& ChooseKindSource(const Kinds& unlocked, const Kinds& builtIn, int count,
                                         bool& fellBack, Kinds& usable, Kinds& own);

    /// Height over a target (or the desk) at which a bale sits or glides: one and a half bale
    /// heights above the top of a pile of `pile` bales standing at `baseY`.
    static float PileHeight(float baseY, float baleHeight, int pile) {
        return baseY + 1.5f * baleHeight + baleHeight * static_cast<float>(pile);
    }

    /// The x of target `i` on the row from `leftX` to `rightX`.
    static float TargetX(float leftX, float rightX, int i) {
        return leftX + (rightX - leftX) / 4.0f * static_cast<float>(i) + 1.0f;
    }
};

}  // namespace Game::Rules
