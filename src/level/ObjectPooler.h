#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "level/BaleLimits.h"

namespace Game::Managers {

/// Pool sizes that cover the most of each tag alive at once, for the largest bale the clamped
/// configuration allows (a cutter bale of kMaxSlicesPerBale slices of kMaxNotesPerSlice notes).
namespace PoolSizes {
inline constexpr int Bale = 5;  // the sort-ATM's five small bales
inline constexpr int Slice = System::kMaxSlicesPerBale;
inline constexpr int MoneyEdge = System::kMaxSlicesPerBale;
inline constexpr int Money = System::kMaxSlicesPerBale * System::kMaxNotesPerSlice > 52
                                 ? System::kMaxSlicesPerBale* System::kMaxNotesPerSlice
                                 : 52;  // the counting bale
inline constexpr int SortBale = 100;    // the money catch
}  // namespace PoolSizes

/// Fixed-size pools of the level's scene objects, filled once when the scene starts, so
/// nothing is created or destroyed while a level runs. A pool never grows: spawning more
/// than its size takes the earliest spawned objects again, so sizes must cover the most a
/// level holds at once (see PoolSizes).
class ObjectPooler : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Managers.ObjectPooler";

    struct Pool {
        std::string Tag;
        engine::Prefab Prefab;
        int Size = 0;
    };

    /// The scene's pooler; registered when it wakes, cleared when it goes.
    static inline engine::Ref<ObjectPooler> Instance;

    /// Authored: one entry per tag, tags unique.
    std::vector<Pool> Pools;
    /// Weak handles: an object destroyed by mistake is skipped instead of dangling.
    std::unordered_map<std::string, std::deque<engine::Ref<engine::GameObject>>> PoolDictionary;

    /// The object at the head of the tag's queue, activated and placed (it goes back to the
    /// tail); null, and nothing spawned, when no pool has the tag.
    engine::GameObject* SpawnFromPool(std::string_view tag, const glm::vec3& position,
                                      const glm::quat& rotation);
    /// Back under the pooler, inactive. The queue order does not change. Null is ignored.
    void DestroyObjectInScene(engine::GameObject* object);

    /// Builds the pools now if they have not been built (Start does it otherwise); lets
    /// collaborators that start earlier in the same frame spawn already.
    void EnsurePools();
    bool HasPool(std::string_view tag) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool _built = false;
};

}  // namespace Game::Managers
