#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Mintline";
    int width = 540, height = 960;  // in window points
    bool hidden = false;
    /// Wait for the display between frames (ignored by drivers without one).
    bool vsync = true;
    /// Multisampling for smooth edges; falls back to none when the driver refuses. Off by default:
    /// on a software rasteriser 4x costs more than the whole frame budget.
    int msaaSamples = 0;
};

/// The SDL window with its OpenGL 3.3 core context. It polls SDL once per frame and hands
/// every event to SdlEvents, and keeps Screen at the drawable size.
class Window {
public:
    /// Null (and a logged error) when no window or GL context can be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles pending events; false once quitting was requested.
    bool PollEvents();
    /// Shows the frame just drawn: swaps, or copies only the parts asked for by PresentOnlyParts.
    void Present();
    /// Whether Present can copy parts of the back buffer to the screen and leave the back buffer
    /// holding the frame (an X11 GL with GLX_MESA_copy_sub_buffer). A swap leaves it undefined.
    bool canPresentParts() const;
    /// The next Present copies only these rectangles (x, y, width, height in GL window pixels,
    /// origin bottom-left) and keeps the back buffer; an empty list swaps as usual.
    void PresentOnlyParts(const std::vector<glm::ivec4>& parts);
    /// How many times the buffers were swapped; the back buffer holds nothing drawn before the last.
    uint64_t swapCount() const { return _swaps; }
    /// In window points.
    glm::ivec2 size() const;
    /// In pixels (what is rendered; larger than size() on high-DPI displays).
    glm::ivec2 drawableSize() const;
    bool quitRequested() const { return _quit; }
    void RequestQuit() { _quit = true; }
    void MakeCurrent();
    int msaaSamples() const { return _samples; }
    SDL_Window* sdlWindow() const { return _window; }
    /// The display's refresh rate in Hz, or 0 when the driver cannot tell (Xvfb, offscreen).
    int refreshRate() const;
    /// True once after the window was shown, exposed or resized: its picture must be drawn again.
    bool TakeExposed() {
        bool e = _exposed;
        _exposed = false;
        return e;
    }

    /// false when the window loses focus or the app goes to the background (time to save).
    Multicast<bool> focusChanged;
    /// New drawable size in pixels.
    Multicast<glm::ivec2> resized;
    /// Raised once just before the GL context goes away.
    Multicast<> closing;

private:
    Window() = default;
    void UpdateScreen();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    int _samples = 0;
    bool _quit = false;
    bool _focused = true;
    bool _exposed = true;
    bool _copiesParts = false;  // GLX_MESA_copy_sub_buffer on the window's own GLX context
    std::vector<glm::ivec4> _presentParts;
    uint64_t _swaps = 0;
};

}  // namespace engine
