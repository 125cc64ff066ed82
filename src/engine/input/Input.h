#pragma once
#include <vector>

#include "engine/input/Touch.h"

namespace engine {

/// What the pointer devices did this frame, as the InputSystem saw them at the start of the
/// frame. Without an InputSystem everything reads as idle.
class Input {
public:
    static int touchCount();
    /// The touch at `index` in this frame's list; a Canceled default touch when out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    /// With multi-touch off only the first finger down is reported.
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    /// A touch screen is connected (or a script has produced touches).
    static bool touchSupported();

    /// Pixels, origin bottom-left.
    static glm::vec2 mousePosition();
    /// Pressed this frame (0 left, 1 right, 2 middle).
    static bool GetMouseButtonDown(int button);
    /// Held this frame.
    static bool GetMouseButton(int button);
    /// Released this frame.
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mouseScrollDelta();

    /// Keyboard by SDL keycode (SDLK_ESCAPE, ...): held, pressed this frame, released this frame.
    static bool GetKey(int keycode);
    static bool GetKeyDown(int keycode);
    static bool GetKeyUp(int keycode);
};

}  // namespace engine
