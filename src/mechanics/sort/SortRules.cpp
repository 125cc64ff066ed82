#include "mechanics/sort/SortRules.h"

#include <algorithm>

namespace Game::Rules {

SortRules::Kinds SortRules::UsableKinds(const Kinds& candidates) {
    Kinds out;
    for (const auto& kind : candidates) {
        if (!kind || kind->Id.find("special") != std::string::npos) continue;
        const bool seen =
            std::any_of(out.begin(), out.end(), [&](const auto& k) { return k->Value == kind->Value; });
        if (!seen) out.push_back(kind);
    }
    return out;
}

SortRules::Kinds SortRules::ChooseKindSource(const Kinds& unlocked, const Kinds& builtIn, int count,
                                             bool& fellBack) {
    Kinds usable = UsableKinds(unlocked);
    fellBack = static_cast<int>(usable.size()) < count;
    if (!fellBack) return usable;
    Kinds own = UsableKinds(builtIn);
    // Never worse than what the level offered.
    return own.size() >= usable.size() ? own : usable;
}

}  // namespace Game::Rules
