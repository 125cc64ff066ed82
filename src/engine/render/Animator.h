#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class GameObject;

/// Stand-in for an authored animation controller: content maps each trigger or boolean
/// parameter to a short clip written in code (usually a few tweens on the object).
/// Unknown names do nothing. Triggers fired while the animator is inactive play when it is
/// next enabled, the way a set trigger waits to be consumed.
class Animator : public Component {
public:
    using TriggerClip = std::function<void(GameObject&)>;
    using BoolClip = std::function<void(GameObject&, bool)>;

    /// Maps trigger `name` to `clip` (replacing an earlier mapping).
    void AddTrigger(std::string name, TriggerClip clip);
    /// Maps boolean `name` to `clip`, called with the new value whenever it changes.
    void AddBool(std::string name, BoolClip clip, bool initial = false);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    /// False for unknown names.
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    /// How many clips have started (tests and debugging).
    int clipsStarted() const { return _clipsStarted; }

    void OnEnable() override;

private:
    // Clips are shared so firing one holds it alive (it may remap itself) without copying it.
    struct Trigger {
        std::string name;
        std::shared_ptr<const TriggerClip> clip;
        bool pending = false;
    };
    struct Bool {
        std::string name;
        std::shared_ptr<const BoolClip> clip;
        bool value = false;
    };
    Trigger* FindTrigger(std::string_view name);
    std::vector<Trigger> _triggers;
    std::vector<Bool> _bools;
    int _clipsStarted = 0;
};

}  // namespace engine
