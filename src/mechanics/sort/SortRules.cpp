/*
 * Filters money kinds for a sort round and picks which of two lists supplies them. The built-in
 * list is filtered only when the unlocked one falls short.
 */
#include "mechanics/sort/SortRules.h"

#include <algorithm>

namespace Game::Rules {

SortRules::Kinds SortRules::UsableKinds(const Kinds& candidates) {
    Kinds out;
    UsableKinds(candidates, out);
    return out;
}

void SortRules::UsableKinds(const Kinds& candidates, Kinds& out) {
    out.clear();
    for (const auto& kind : candidates) {
        // The null test must come first, since the id is read right after it.
        if (!kind || kind->Id.find("special") != std::string::npos) continue;
        const bool seen =
            std::any_of(out.begin(), out.end(), [&](const auto& k) { return k->Value == kind->Value; });
        if (!seen) out.push_back(kind);
    }
}

SortRules::Kinds SortRules::ChooseKindSource(const Kinds& unlocked, const Kinds& builtIn, int count,
                                             bool& fellBack) {
    Kinds usable, own;
    // Returning by value copies the chosen list before these two locals die.
    return ChooseKindSource(unlocked, builtIn, count, fellBack, usable, own);
}

const SortRules::Kinds& SortRules::ChooseKindSource(const Kinds& unlocked, const Kinds& builtIn, int count,
                                                    bool& fellBack, Kinds& usable, Kinds& own) {
    UsableKinds(unlocked, usable);
    fellBack = static_cast<int>(usable.size()) < count;
    if (!fellBack) return usable;
    // With count 3, two usable and one own kind, usable is returned although fellBack is true; a
    // tie goes to own.
    UsableKinds(builtIn, own);
    // Never worse than what the level offered.
    return own.size() >= usable.size() ? own : usable;
}

}  // namespace Game::Rules
