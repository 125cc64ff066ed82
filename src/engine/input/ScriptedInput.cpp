/*
 * Records a timeline of pointer steps keyed by frame number and plays it into an InputSystem. The
 * building methods only fill _steps; Start puts the script on the system's list, and BeginFrame
 * then calls EmitFrame once per frame until Stop or destruction removes it. Steps stay after being
 * played, so another Start runs the same timeline again from frame 0.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

// Far from any id SDL hands out, so a script and a real finger never merge.
constexpr int64_t kScriptSourceBase = int64_t{1} << 48;

}  // namespace

ScriptedInput::ScriptedInput(Device device) : _device(device) {}

ScriptedInput::~ScriptedInput() {
    Stop();
}

void ScriptedInput::Add(int frame, Step step) {
    // Negative frames count as 0, and steps sharing a frame play in the order they were added.
    _steps[std::max(0, frame)].push_back(step);
}

ScriptedInput& ScriptedInput::Press(int frame, glm::vec2 pos, int finger) {
    Add(frame, {InputEvent::Kind::FingerDown, finger, pos, false});
    return *this;
}

ScriptedInput& ScriptedInput::Move(int frame, glm::vec2 pos, int finger) {
    Add(frame, {InputEvent::Kind::FingerMove, finger, pos, false});
    return *this;
}

ScriptedInput& ScriptedInput::Release(int frame, int finger) {
    // No position is stored: EmitFrame fills in the finger's last emitted one.
    Add(frame, {InputEvent::Kind::FingerUp, finger, {}, true});
    return *this;
}

ScriptedInput& ScriptedInput::Cancel(int frame, int finger) {
    Add(frame, {InputEvent::Kind::FingerCancel, finger, {}, true});
    return *this;
}

ScriptedInput& ScriptedInput::Tap(int frame, glm::vec2 pos, int finger) {
    return Hold(frame, pos, 1, finger);
}

ScriptedInput& ScriptedInput::Hold(int frame, glm::vec2 pos, int frames, int finger) {
    Press(frame, pos, finger);
    return Release(frame + std::max(1, frames), finger);
}

ScriptedInput& ScriptedInput::Drag(int frame, glm::vec2 from, glm::vec2 to, int frames, int finger) {
    // A drag from x = 0 to 100 at frame 10 over 4 frames presses at 10, moves to 25, 50, 75 and
    // 100 in frames 11 to 14, and releases at 15.
    frames = std::max(1, frames);
    Press(frame, from, finger);
    for (int i = 1; i <= frames; ++i)
        Move(frame + i, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)), finger);
    return Release(frame + frames + 1, finger);
}

ScriptedInput& ScriptedInput::Pinch(int frame, glm::vec2 centre, float fromDistance, float toDistance,
                                    int frames) {
    if (_device == Device::Mouse) {
        Log::Warning("ScriptedInput: a mouse cannot pinch; step ignored");
        return *this;
    }
    glm::vec2 half0(fromDistance * 0.5f, 0.0f), half1(toDistance * 0.5f, 0.0f);
    Drag(frame, centre - half0, centre - half1, frames, 0);
    return Drag(frame, centre + half0, centre + half1, frames, 1);
}

bool ScriptedInput::Start() {
    // Leaving first means a restarted script is not listed twice and so emits once per frame.
    Stop();
    InputSystem* system = InputSystem::current();
    if (!system) {
        Log::Error("ScriptedInput: no InputSystem to feed; create one before starting a script");
        return false;
    }
    _system = system;
    _frame = 0;
    _lastPos.clear();
    system->_scripts.push_back(this);
    return true;
}

void ScriptedInput::Stop() {
    if (!_system) return;
    auto& list = _system->_scripts;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    _system = nullptr;
}

bool ScriptedInput::finished() const {
    // _frame is the next frame to emit, so with a last step at 6 this turns true once _frame is 7.
    return _steps.empty() || _frame > _steps.rbegin()->first;
}

void ScriptedInput::EmitFrame(InputSystem& system) {
    // The counter advances on frames without steps too, or the timeline would stall at its first
    // gap.
    auto it = _steps.find(_frame++);
    if (it == _steps.end()) return;
    for (const Step& s : it->second) {
        glm::vec2 pos = s.usesLastPos ? _lastPos[s.finger] : s.pos;
        _lastPos[s.finger] = pos;
        InputEvent e;
        e.position = pos;
        if (_device == Device::Touch) {
            e.kind = s.kind;
            e.source = kScriptSourceBase + s.finger;
            system.Inject(e);
            continue;
        }
        // The mouse has one pointer: every finger drives it, the left button stands for contact.
        e.button = 0;
        switch (s.kind) {
            case InputEvent::Kind::FingerDown:
                // Apply ignores a press of a button already held, position included, so the move
                // is what brings the pointer here in that case.
                system.Inject({InputEvent::Kind::MouseMove, 0, pos, 0, 0});
                e.kind = InputEvent::Kind::MouseDown;
                break;
            case InputEvent::Kind::FingerMove:
                e.kind = InputEvent::Kind::MouseMove;
                break;
            default:
                e.kind = InputEvent::Kind::MouseUp;
                break;
        }
        system.Inject(e);
    }
}

}  // namespace engine
