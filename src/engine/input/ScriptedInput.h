#pragma once
#include <map>
#include <vector>

#include "engine/input/Touch.h"

namespace engine {

class InputSystem;

/// A timeline of presses, moves and releases that feeds the InputSystem's event queue, the same
/// path real fingers take. Frame numbers count from Start: frame 0 is the next frame stepped.
/// Tests and the autoplay bot use it; with Device::Mouse it drives the mouse's left button instead.
class ScriptedInput {
public:
    enum class Device { Touch, Mouse };

    explicit ScriptedInput(Device device = Device::Touch);
    ~ScriptedInput();
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    /// Finger goes down at `pos` in `frame`.
    ScriptedInput& Press(int frame, glm::vec2 pos, int finger = 0);
    /// Finger moves to `pos` in `frame`.
    ScriptedInput& Move(int frame, glm::vec2 pos, int finger = 0);
    /// Finger lifts where it last was.
    ScriptedInput& Release(int frame, int finger = 0);
    /// The touch is cancelled (the system took it away).
    ScriptedInput& Cancel(int frame, int finger = 0);
    /// Press in `frame`, release in the next one, no move.
    ScriptedInput& Tap(int frame, glm::vec2 pos, int finger = 0);
    /// Press in `frame`, stay still, release `frames` frames later.
    ScriptedInput& Hold(int frame, glm::vec2 pos, int frames, int finger = 0);
    /// Press at `from` in `frame`, move in even steps to `to` over the next `frames` frames, release after.
    ScriptedInput& Drag(int frame, glm::vec2 from, glm::vec2 to, int frames, int finger = 0);
    /// Two fingers (0 and 1) either side of `centre` on a horizontal line, their distance going
    /// from `fromDistance` to `toDistance` over `frames` frames, then both lift. Touch only.
    ScriptedInput& Pinch(int frame, glm::vec2 centre, float fromDistance, float toDistance, int frames);

    /// Attaches to the current InputSystem; false (logged) when there is none.
    bool Start();
    void Stop();
    /// Frames emitted since Start.
    int frame() const { return _frame; }
    /// Every scheduled step has been emitted.
    bool finished() const;

private:
    friend class InputSystem;
    struct Step {
        InputEvent::Kind kind;
        int finger;
        glm::vec2 pos;
        bool usesLastPos;
    };
    void Add(int frame, Step step);
    void EmitFrame(InputSystem& system);

    Device _device;
    std::map<int, std::vector<Step>> _steps;
    std::map<int, glm::vec2> _lastPos;  // per finger, as emitted
    InputSystem* _system = nullptr;
    int _frame = 0;
};

}  // namespace engine
