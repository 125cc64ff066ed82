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
        // A handler may add or remove handlers (a device going away); walk by id, not iterator.
        auto& handlers = Handlers();
        for (auto it = handlers.begin(); it != handlers.end();) {
            int id = it->first;
            Handler h = it->second;
            h(e);
            it = handlers.upper_bound(id);
        }
    }

private:
    static std::map<int, Handler>& Handlers() {
        // Never destroyed: services that live in statics remove their handlers during exit.
        static auto* handlers = new std::map<int, Handler>();
        return *handlers;
    }
    static int& NextId() {
        static int next = 1;
        return next;
    }
};

}  // namespace engine
