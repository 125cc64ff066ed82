#pragma once
#include <cstddef>
#include <vector>

namespace engine {

/// Live (enabled, active) instances of one render component type, so a frame visits only those.
/// Swap-removal keeps add and remove O(1); each member remembers its own slot.
template <typename T>
class LiveList {
public:
    static const std::vector<T*>& items() { return Items(); }
    static void Add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(Items().size());
        Items().push_back(item);
    }
    static void Remove(T* item, int& slot) {
        auto& v = Items();
        if (slot < 0 || slot >= static_cast<int>(v.size()) || v[static_cast<size_t>(slot)] != item) {
            slot = -1;
            return;
        }
        T* last = v.back();
        v[static_cast<size_t>(slot)] = last;
        last->_liveSlot = slot;
        v.pop_back();
        slot = -1;
    }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace engine
