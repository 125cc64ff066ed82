#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

/// GPU objects released by CPU-side owners (meshes, textures) that may die while no GL context
/// is current. The backend that made them frees them on its next frame; handles of a context
/// already gone are dropped, since that context took them with it.
class GpuResources {
public:
    enum class Kind : uint8_t { Texture, Mesh };
    struct Pending {
        Kind kind;
        uint32_t handle;
        uint32_t context;
    };
    static void Release(Kind kind, uint32_t handle, uint32_t context) {
        if (handle == 0 || context == 0) return;
        State& s = Get();
        if (std::find(s.live.begin(), s.live.end(), context) != s.live.end())
            s.queue.push_back({kind, handle, context});
    }
    /// Hands over (and forgets) everything queued.
    static std::vector<Pending> Take() {
        std::vector<Pending> out;
        out.swap(Get().queue);
        return out;
    }
    /// A fresh id for a new GL context, so handles from an old context are never reused.
    static uint32_t OpenContext() {
        State& s = Get();
        s.live.push_back(s.next);
        return s.next++;
    }
    /// The context is gone: its queued handles are forgotten and later releases ignored.
    static void CloseContext(uint32_t context) {
        State& s = Get();
        std::erase(s.live, context);
        std::erase_if(s.queue, [context](const Pending& p) { return p.context == context; });
    }

private:
    struct State {
        std::vector<Pending> queue;
        std::vector<uint32_t> live;
        uint32_t next = 1;
    };
    // Never destroyed: textures held by other statics are released during exit.
    static State& Get() {
        static State* s = new State();
        return *s;
    }
};

}  // namespace engine
