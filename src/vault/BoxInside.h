#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Game::GameObjects {
class SortBale;
}

namespace Game::Controllers {

/// The counting volume inside the catch box: a bundle that comes in adds its value times the
/// factor, one that falls out takes it off again. Each bundle counts at most once while it is in.
class BoxInside : public engine::Component {
public:
    BoxInside();
    int Count = 0;
    int CountFactor = 1;
    /// Raised with the new count on every change. The HUD shows it, the bonus plays its sound;
    /// each sets its own slot, so a second bonus never adds a second listener.
    std::function<void(int)> CountChangedHud;
    std::function<void(int)> CountChangedSound;
    /// Raised when a bundle lands in the box.
    std::function<void()> FallInBox;
    /// Off outside a round: a bundle pooled while it lay in the box must not change a count
    /// that was already handed over.
    bool Counting = false;

    void Reset();
    /// The trigger's own entry points; public so the rules can be driven without physics.
    void BundleEntered(Game::GameObjects::SortBale& bale);
    void BundleLeft(Game::GameObjects::SortBale& bale);
    /// Landings this round, counting a bundle again when it came back in after falling out.
    int Entries = 0;
    int BundlesInside() const { return static_cast<int>(_inside.size()); }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Changed();
    std::vector<engine::Ref<Game::GameObjects::SortBale>> _inside;
};

/// The box's outer volume: a bundle touching the box is marked as on target.
class BoxObject : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Game::Controllers
