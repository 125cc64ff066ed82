/*
 * Opens an SDL window with a GL context, turns its events into screen sizes, focus changes and a
 * quit flag, and shows finished frames. PollEvents() drains the events; Present() ends a drawn
 * frame, and PresentOnlyParts() called before it limits that one present to some rectangles. Sizes
 * exist in window points and in drawable pixels, which differ on high-density screens, so
 * UpdateScreen() passes both on.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlEvents.h"
#include "engine/platform/WebPage.h"
#include "engine/render/GlApi.h"
// Last: Xlib's macros (None, Bool, ...) must not reach the headers above.
#ifndef __EMSCRIPTEN__
#include <epoxy/glx.h>
#endif

namespace engine {

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    // One pointer path: touches stay touches and the mouse stays the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("No window: SDL video failed to start: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    int width = options.width > 0 ? options.width : 540, height = options.height > 0 ? options.height : 960;
    // In a browser the canvas fills the page, whatever size was asked for.
    if (glm::ivec2 page = WebPage::ViewportSize(); page.x > 0 && page.y > 0) {
        width = page.x;
        height = page.y;
    }
    // Multisampled first; some drivers only refuse at window or context creation.
    for (int samples : {options.msaaSamples, 0}) {
        // Attributes outlast a failed attempt, so each try starts again from SDL's defaults.
        SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
        w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height, flags);
        if (w->_window) w->_context = SDL_GL_CreateContext(w->_window);
        if (w->_context) {
            w->_samples = samples;
            break;
        }
        // The pixel format is fixed when the window is made, so a retry without multisampling
        // needs a new window.
        if (w->_window) SDL_DestroyWindow(w->_window);
        w->_window = nullptr;
        // When 0 samples were asked for, this saves trying the same setup twice.
        if (samples == 0) break;
    }
    if (!w->_context) {
        Log::Error(std::string("No window: cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->_window, w->_context);
#ifndef __EMSCRIPTEN__
    // epoxy reads the version from the current context, so this must follow SDL_GL_MakeCurrent().
    if (epoxy_gl_version() < 33) {
        Log::Error("No window: OpenGL 3.3 is not available (got " + std::to_string(epoxy_gl_version()) + ")");
        return nullptr;  // the destructor releases the context and the window
    }
#endif
    // Applies to the current context. No vsync wait is asked for while the window is hidden.
    SDL_GL_SetSwapInterval(options.vsync && !options.hidden ? 1 : 0);
#ifndef __EMSCRIPTEN__
    // SDL on X11 may also run GL through EGL; only its own GLX context can copy parts.
    const char* driver = SDL_GetCurrentVideoDriver();
    // Under EGL glXGetCurrentContext() is null, and presenting by parts stays off.
    if (driver && std::strcmp(driver, "x11") == 0 && glXGetCurrentContext()) {
        Display* display = glXGetCurrentDisplay();
        w->_copiesParts =
            display && epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer");
    }
#endif
    w->UpdateScreen();
    Log::Info("Window " + std::to_string(width) + "x" + std::to_string(height) + ", GL " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
              (w->_samples ? ", MSAA x" + std::to_string(w->_samples) : std::string()));
    return w;
}

Window::~Window() {
    // Listeners run first, while the context still exists, so they can free their GL objects. The
    // context then goes before its window.
    closing.Invoke();
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::UpdateScreen() {
    glm::ivec2 px = drawableSize(), pt = size();
    // Screen is updated before resized fires, so listeners that read it see the new size.
    Screen::SetSize(px.x, px.y);
    Screen::SetWindowPointSize(pt.x, pt.y);
    float ddpi = 0.0f;
    int display = SDL_GetWindowDisplayIndex(_window);
    // The display's figure is scaled by pixels per point: 110 dpi with 1080 points drawn as 2160
    // pixels gives 220. When the query fails, the previous value stays.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f)
        Screen::SetDpi(ddpi * (pt.x > 0 ? static_cast<float>(px.x) / static_cast<float>(pt.x) : 1.0f));
    resized.Invoke(px);
}

// Empties the queue even after a quit event, so later events still reach Dispatch(). Returns false
// once the window should close.
bool Window::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                _quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                if (_focused) {
                    _focused = false;
                    focusChanged.Invoke(false);
                }
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (!_focused) {
                    _focused = true;
                    focusChanged.Invoke(true);
                }
                break;
            case SDL_WINDOWEVENT:
                // This leaves only the switch: events for other windows still reach Dispatch()
                // below.
                if (e.window.windowID != SDL_GetWindowID(_window)) break;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    // Minimising can be followed by a focus-lost event, so _focused makes
                    // focusChanged fire once per real change.
                    if (_focused) {
                        _focused = false;
                        focusChanged.Invoke(false);
                    }
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    if (!_focused) {
                        _focused = true;
                        focusChanged.Invoke(true);
                    }
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateScreen();
                    // What the window shows may be stale after a size change, just as after being
                    // uncovered.
                    _exposed = true;
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           e.window.event == SDL_WINDOWEVENT_SHOWN ||
                           e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    _exposed = true;
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    _quit = true;
                }
                break;
            default:
                break;
        }
        SdlEvents::Dispatch(e);
    }
    return !_quit;
}

void Window::Present() {
    if (!_window) return;
#ifndef __EMSCRIPTEN__
    // Copies from the back buffer to the front instead of swapping; _swaps does not count these.
    // Without a current GLX drawable it falls through to the full swap.
    if (_copiesParts && !_presentParts.empty()) {
        Display* display = glXGetCurrentDisplay();
        const GLXDrawable drawable = glXGetCurrentDrawable();
        if (display && drawable) {
            // One copy of the parts' bounds: each copy waits on the X server, which on a busy
            // machine costs more than the pixels between the parts.
            glm::ivec2 lo(std::numeric_limits<int>::max()), hi(std::numeric_limits<int>::min());
            for (const glm::ivec4& r : _presentParts) {
                // Parts are x, y, width, height from the bottom left, as GLX counts. (10, 10, 20,
                // 20) and (100, 50, 10, 10) become one 100x50 copy at (10, 10).
                if (r.z <= 0 || r.w <= 0) continue;
                lo = glm::min(lo, glm::ivec2(r.x, r.y));
                hi = glm::max(hi, glm::ivec2(r.x + r.z, r.y + r.w));
            }
            // The software path does not clip: a part past the edge (a resize since the frame
            // was drawn) is an X error, which ends the program.
            lo = glm::max(lo, glm::ivec2(0));
            hi = glm::min(hi, drawableSize());
            // If every part was empty, lo still holds the largest int and hi the smallest, so
            // nothing is copied.
            if (hi.x > lo.x && hi.y > lo.y)
                glXCopySubBufferMESA(display, drawable, lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
            _presentParts.clear();
            return;
        }
    }
#endif
    // Parts count for one present; a list left here would cut a later frame down to old
    // rectangles.
    _presentParts.clear();
    SDL_GL_SwapWindow(_window);
    ++_swaps;
}

bool Window::canPresentParts() const {
    return _copiesParts;
}

// Replaces any earlier list. With an empty list, or where parts cannot be copied, Present() swaps
// the whole buffer, so the back buffer must then hold a complete frame.
void Window::PresentOnlyParts(const std::vector<glm::ivec4>& parts) {
    _presentParts.assign(parts.begin(), parts.end());
}

// 0 means unknown: no window, a failed query, or a display mode that gives no rate.
int Window::refreshRate() const {
    if (!_window) return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(_window, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void Window::MakeCurrent() {
    if (_window && _context) SDL_GL_MakeCurrent(_window, _context);
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    if (_window) SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

// Pixels are the unit of GL viewports and of the parts given to PresentOnlyParts(); size() is in
// window points.
glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    if (_window) SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

}  // namespace engine
