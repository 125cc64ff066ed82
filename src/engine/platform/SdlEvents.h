#pragma once
#include <SDL.h>

#include <functional>
#include <map>

namespace engine {

/// The window polls SDL once per frame and hands every event to the subsystems that asked
/// (input, the window itself, audio device changes), so nothing polls SDL twice.
class SdlEvents {
public:
    using Handler = std::function<void(const SDL_Event&)>;
    static int AddHandler(Handler handler) {
        int id = NextId()++;
        Handlers().emplace(id, std::move(handler));
        return id;
    }
    static void RemoveHandler(int id) { Handlers().erase(id); }
    static void Dispatch(const SDL_Event& e) {
        for (auto& [id, h] : Handlers()) h(e);
    }

private:
    static std::map<int, Handler>& Handlers() {
        static std::map<int, Handler> handlers;
        return handlers;
    }
    static int& NextId() {
        static int next = 1;
        return next;
    }
};

}  // namespace engine
