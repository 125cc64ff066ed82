#pragma once
#include <SDL.h>

#include <array>
#include <deque>
#include <functional>
#include <set>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Touch.h"

namespace engine {

class ScriptedInput;

/// Turns the events queued since the last frame into this frame's touches, mouse and keys, at
/// BeginFrame. Each finger changes phase at most once per frame at its edges (a tap that went
/// down and up between two frames is seen as Began, then Ended), so no phase is ever skipped.
/// Registers with the current Runtime and listens to SDL through SdlEvents.
class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// The live instance, or null.
    static InputSystem* current();

    /// Queues an event for the next frame. Ignored while a replay feeds the frames.
    void Inject(const InputEvent& event);
    void BeginFrame() override;

    /// Sees every event once, at the frame that first takes it (deferred events are not seen
    /// twice), whatever its source: SDL, scripts or the bot. For recording runs.
    std::function<void(const InputEvent&)> onEventTaken;
    /// While on, live events (SDL, scripts, Inject) are dropped: only Replay() reaches the frames.
    void SetReplaying(bool on) { _replaying = on; }
    bool replaying() const { return _replaying; }
    /// Queues a recorded event for the next frame, in the place a live one would have taken.
    void Replay(const InputEvent& event) { _pending.push_back(event); }

    const std::vector<Touch>& touches() const { return _touches; }
    bool multiTouchEnabled = true;
    bool touchSeen = false;

    glm::vec2 mousePosition{0.0f};
    glm::vec2 scrollDelta{0.0f};
    std::array<bool, 5> mouseHeld{}, mouseDown{}, mouseUp{};
    std::set<int> keysHeld, keysDown, keysUp;

private:
    friend class ScriptedInput;
    void OnSdlEvent(const SDL_Event& e);
    // True when the event was used this frame; false defers it (and the rest of its device) to the next.
    bool Apply(const InputEvent& e);
    int FindTouch(int64_t source) const;
    int FreeFingerId() const;

    std::vector<Touch> _touches;
    std::vector<int64_t> _sources;  // device finger id of each entry in _touches
    std::deque<InputEvent> _pending;
    std::deque<InputEvent> _deferred;  // kept between frames
    size_t _carried = 0;               // events at the front of _pending already taken by a frame
    bool _replaying = false;
    // Fingers that already changed phase this frame: a few, so a list that keeps its room.
    std::vector<int64_t> _fingersDone;
    bool _mouseDone = false;
    std::array<bool, 5> _buttonChanged{};
    std::vector<ScriptedInput*> _scripts;
    int _sdlHandler = 0;
};

}  // namespace engine
