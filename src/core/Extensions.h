#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "core/CoroutineUtil.h"
#include "core/CurrencyTyper.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace Helpers::Utils {

class Extensions {
public:
    /// Same rule as CurrencyTyper::FormatNumber; the map screens call this one.
    static std::string FormatNumber(int64_t num) { return CurrencyTyper::FormatNumber(num); }

    /// Uniform in-place shuffle: for each i, swap with a draw from [i, count).
    template <typename T>
    static void Shuffle(std::vector<T>& list) {
        int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            int j = engine::Random::Range(i, count);
            std::swap(list[i], list[j]);
        }
    }

    /// Composite formatting: "{0} of {1}" with the arguments in order.
    static std::string Format(std::string_view pattern, const std::vector<std::string>& args);
    static std::string ToLowerUS(std::string_view s);
    static std::string ToUpperUS(std::string_view s);

    /// The value for `key`, or null when the key is absent.
    template <typename K, typename V>
    static const V* SafeGet(const std::map<K, V>& table, const K& key) {
        auto it = table.find(key);
        return it == table.end() ? nullptr : &it->second;
    }
    template <typename K, typename V>
    static const V* SafeGet(const std::unordered_map<K, V>& table, const K& key) {
        auto it = table.find(key);
        return it == table.end() ? nullptr : &it->second;
    }

    /// Breadth-first search from `parent` itself for a transform with this name.
    static engine::Transform* FindDeepChild(engine::Transform& parent, std::string_view name);
    /// Destroys every child's object (at the end of the frame).
    static void DestroyChildren(engine::Transform& t);
    /// Destroys at once every component of type T on the object.
    template <typename T>
    static void RemoveComponentsIfExistsImmediate(engine::GameObject& object) {
        for (T* c : object.GetComponents<T>()) engine::DestroyImmediate(c);
    }

    static float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }
    static glm::vec3 InverseScale(const glm::vec3& v) { return {1.0f / v.x, 1.0f / v.y, 1.0f / v.z}; }
    static glm::vec3 CopyWithX(glm::vec3 v, float x) { return {x, v.y, v.z}; }
    static glm::vec3 CopyWithY(glm::vec3 v, float y) { return {v.x, y, v.z}; }
    static glm::vec3 CopyWithZ(glm::vec3 v, float z) { return {v.x, v.y, z}; }

    /// Delayed call bound to `component`: it dies with the component's object (unlike timers).
    static engine::RoutineHandle InvokeWithDelay(engine::Component& component, float delay,
                                                 std::function<void()> target) {
        return component.StartCoroutine(CoroutineUtil::DelayedExecutionCoroutine(delay, std::move(target)));
    }
    static engine::RoutineHandle InvokeNextFrame(engine::Component& component, std::function<void()> target) {
        return component.StartCoroutine(CoroutineUtil::NextFrameCoroutine(std::move(target)));
    }
};

}  // namespace Helpers::Utils
