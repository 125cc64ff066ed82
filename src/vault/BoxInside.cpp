#include "vault/BoxInside.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "level/SortBale.h"
#include "vault/MoneyCatchRules.h"

namespace Game::Controllers {

using Game::GameObjects::SortBale;
using Game::Rules::MoneyCatchRules;

BoxInside::BoxInside() {
    // Room for every bundle of a round, taken when the scene is built rather than as they land.
    _inside.reserve(MoneyCatchRules::kBundleCount);
}

void BoxInside::Reset() {
    Count = 0;
    Entries = 0;
    _inside.clear();
}

void BoxInside::BundleEntered(SortBale& bale) {
    if (!Counting) return;
    // Drop references to bundles the pool took back, then refuse a second entry of the same one.
    std::erase_if(_inside, [](const engine::Ref<SortBale>& r) { return !r; });
    if (std::any_of(_inside.begin(), _inside.end(),
                    [&](const engine::Ref<SortBale>& r) { return r.Get() == &bale; }))
        return;
    _inside.emplace_back(&bale);
    Entries += 1;
    Count += bale.Value * CountFactor;
    Changed();
    if (FallInBox) FallInBox();
}

void BoxInside::BundleLeft(SortBale& bale) {
    if (!Counting) return;
    auto it = std::find_if(_inside.begin(), _inside.end(),
                           [&](const engine::Ref<SortBale>& r) { return r.Get() == &bale; });
    if (it == _inside.end()) return;
    _inside.erase(it);
    Count -= bale.Value * CountFactor;
    Changed();
}

void BoxInside::Changed() {
    const int count = Count;
    if (CountChangedSound) CountChangedSound(count);
    if (CountChangedHud) CountChangedHud(count);
}

void BoxInside::OnTriggerEnter(engine::Collider& other) {
    if (auto* bale = other.gameObject().GetComponent<SortBale>()) BundleEntered(*bale);
}

void BoxInside::OnTriggerExit(engine::Collider& other) {
    if (auto* bale = other.gameObject().GetComponent<SortBale>()) BundleLeft(*bale);
}

void BoxObject::OnTriggerEnter(engine::Collider& other) {
    if (auto* bale = other.gameObject().GetComponent<SortBale>()) bale->IsOnTarget = true;
}

}  // namespace Game::Controllers
