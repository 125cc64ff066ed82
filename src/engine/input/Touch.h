#pragma once
#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

/// Numbered as the game's touch code expects; the values are part of the interface.
enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

/// One finger in one frame. Positions in pixels, origin bottom-left.
struct Touch {
    int fingerId = 0;  // small and stable for the life of the touch; freed ids are reused
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
};

/// One raw pointer or key event, already in pixels (origin bottom-left). SDL events and scripted
/// input both become these, so tests and the bot exercise the same path as a real finger.
struct InputEvent {
    enum class Kind {
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel,
        MouseMove,
        MouseDown,
        MouseUp,
        MouseWheel,
        KeyDown,
        KeyUp
    };
    Kind kind = Kind::MouseMove;
    int64_t source = 0;        // the device's finger id (touches)
    glm::vec2 position{0.0f};  // pointer position, or wheel delta for MouseWheel
    int button = 0;            // mouse: 0 left, 1 right, 2 middle
    int key = 0;               // SDL keycode
};

}  // namespace engine
