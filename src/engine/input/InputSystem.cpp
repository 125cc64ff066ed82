/*
 * Gathers SDL and scripted events in one queue and turns them, once per frame, into the touch,
 * mouse and key state that game code polls. OnSdlEvent converts coordinates and ids, Inject
 * appends to _pending, and BeginFrame lets scripts emit, clears last frame's edges and feeds the
 * queue through Apply. An event Apply refuses waits in _deferred, which becomes the front of the
 * next frame's queue. _touches and _sources are parallel vectors and must grow and shrink
 * together.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlEvents.h"

namespace engine {
namespace {

InputSystem* g_current = nullptr;

int MouseButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

// Touch coordinates arrive normalised to the window with y down.
glm::vec2 FingerToPixels(float x, float y) {
    // In a 1000 by 2000 pixel window, (0.25, 0.25) becomes (250, 1500): y is flipped before
    // scaling.
    return {x * static_cast<float>(Screen::width()), (1.0f - y) * static_cast<float>(Screen::height())};
}

// Mouse coordinates arrive in window points with y down.
glm::vec2 MouseToPixels(int x, int y) {
    // With 2 pixels per point and a height of 2000 pixels, y = 100 points becomes 2000 - 200 =
    // 1800.
    glm::vec2 scale = Screen::pixelsPerPoint();
    return {static_cast<float>(x) * scale.x,
            static_cast<float>(Screen::height()) - static_cast<float>(y) * scale.y};
}

bool IsFingerEvent(InputEvent::Kind k) {
    return k == InputEvent::Kind::FingerDown || k == InputEvent::Kind::FingerMove ||
           k == InputEvent::Kind::FingerUp || k == InputEvent::Kind::FingerCancel;
}

}  // namespace

InputSystem::InputSystem() {
    // One pointer path: a finger must not also arrive as a mouse click, nor the mouse as a finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    g_current = this;
    Runtime::Get().AddSystem(this);
    _sdlHandler = SdlEvents::AddHandler([this](const SDL_Event& e) { OnSdlEvent(e); });
}

InputSystem::~InputSystem() {
    // The handler captures this, so it has to go before the object does.
    SdlEvents::RemoveHandler(_sdlHandler);
    if (Runtime* rt = Runtime::TryGet()) rt->RemoveSystem(this);
    // Scripts keep a raw pointer to this system; clearing it makes their later Stop() return early
    // instead of touching a dead list.
    for (ScriptedInput* s : _scripts) s->_system = nullptr;
    // A newer instance may have become current since, and must stay so.
    if (g_current == this) g_current = nullptr;
}

InputSystem* InputSystem::current() {
    return g_current;
}

void InputSystem::Inject(const InputEvent& event) {
    // Replay() pushes to _pending directly, which is how recorded events pass while this gate is
    // shut.
    if (!_replaying) _pending.push_back(event);
}

void InputSystem::OnSdlEvent(const SDL_Event& e) {
    InputEvent ev;
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse pretending to be a finger
            ev.kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::FingerDown
                      : e.type == SDL_FINGERUP ? InputEvent::Kind::FingerUp
                                               : InputEvent::Kind::FingerMove;
            // Finger ids are only unique per device.
            ev.source =
                static_cast<int64_t>(e.tfinger.fingerId) ^ (static_cast<int64_t>(e.tfinger.touchId) << 32);
            ev.position = FingerToPixels(e.tfinger.x, e.tfinger.y);
            touchSeen = true;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            ev.kind = InputEvent::Kind::MouseMove;
            ev.position = MouseToPixels(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
            ev.button = MouseButtonIndex(e.button.button);
            if (ev.button < 0) return;
            ev.position = MouseToPixels(e.button.x, e.button.y);
            break;
        case SDL_MOUSEWHEEL:
            ev.kind = InputEvent::Kind::MouseWheel;
            ev.position = {e.wheel.preciseX, e.wheel.preciseY};
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) return;
            ev.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            ev.key = e.key.keysym.sym;
            break;
        case SDL_WINDOWEVENT:
            // Fingers and buttons released while we had no focus would otherwise stay down forever.
            if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
            // Cancels are queued rather than applied, so _touches does not change under this loop.
            for (size_t i = 0; i < _touches.size(); ++i)
                Inject({InputEvent::Kind::FingerCancel, _sources[i], _touches[i].position, 0, 0});
            for (int b = 0; b < 5; ++b)
                if (mouseHeld[b]) Inject({InputEvent::Kind::MouseUp, 0, mousePosition, b, 0});
            return;
        default:
            return;
    }
    Inject(ev);
}

int InputSystem::FindTouch(int64_t source) const {
    for (size_t i = 0; i < _sources.size(); ++i)
        if (_sources[i] == source) return static_cast<int>(i);
    return -1;
}

int InputSystem::FreeFingerId() const {
    // Picks the lowest id not in the list: with 0 and 2 in use it returns 1. An ended touch keeps
    // its id until BeginFrame erases it.
    for (int id = 0;; ++id)
        if (std::none_of(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.fingerId == id; }))
            return id;
}

bool InputSystem::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    if (IsFingerEvent(e.kind)) {
        // After a finger begins or ends, its remaining events wait, moves included, so their order
        // holds. Down, move, up between two frames gives Began at the first position, then Ended
        // in the next frame with the move in deltaPosition.
        if (std::find(_fingersDone.begin(), _fingersDone.end(), e.source) != _fingersDone.end()) return false;
        int i = FindTouch(e.source);
        if (e.kind == K::FingerDown) {
            if (i >= 0) return true;  // a repeated down for a finger we track changes nothing
            // The event counts as used, so this finger's later moves and release find no entry and
            // are ignored too.
            if (!multiTouchEnabled && !_touches.empty()) return true;
            Touch t;
            t.fingerId = FreeFingerId();
            t.position = e.position;
            t.phase = TouchPhase::Began;
            _touches.push_back(t);
            _sources.push_back(e.source);
            _fingersDone.push_back(e.source);
            touchSeen = true;
            return true;
        }
        if (i < 0) return true;  // a finger we never saw go down (or ignored)
        Touch& t = _touches[static_cast<size_t>(i)];
        // Several moves may land in one frame, so the delta adds up: x going 10, 12, 15 gives 2 +
        // 3 = 5.
        t.deltaPosition += e.position - t.position;
        t.position = e.position;
        if (e.kind == K::FingerMove) {
            if (t.deltaPosition != glm::vec2(0.0f)) t.phase = TouchPhase::Moved;
            return true;
        }
        t.phase = e.kind == K::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
        _fingersDone.push_back(e.source);
        return true;
    }
    switch (e.kind) {
        case K::MouseMove:
            if (_mouseDone) return false;
            mousePosition = e.position;
            return true;
        case K::MouseDown:
        case K::MouseUp: {
            if (_mouseDone) return false;
            if (e.button < 0 || e.button >= 5) return true;
            auto b = static_cast<size_t>(e.button);
            // A button can change once per frame. For a quick click the press is applied and the
            // release deferred; _mouseDone then holds back later moves and buttons, so the release
            // keeps its own place and position. Different buttons may still change in the same
            // frame, and the wheel is not held back.
            if (_buttonChanged[b]) {
                _mouseDone = true;  // keep the order of the rest of the mouse's events
                return false;
            }
            bool down = e.kind == K::MouseDown;
            if (mouseHeld[b] == down) return true;  // no change
            mousePosition = e.position;
            mouseHeld[b] = down;
            (down ? mouseDown : mouseUp)[b] = true;
            _buttonChanged[b] = true;
            return true;
        }
        case K::MouseWheel:
            scrollDelta += e.position;
            return true;
        case K::KeyDown:
            // insert reports true only if the key was not already held. Keys are not deferred: one
            // tapped between two frames is in both keysDown and keysUp and no longer in keysHeld.
            if (keysHeld.insert(e.key).second) keysDown.insert(e.key);
            return true;
        case K::KeyUp:
            if (keysHeld.erase(e.key)) keysUp.insert(e.key);
            return true;
        default:
            return true;
    }
}

void InputSystem::BeginFrame() {
    // Scripts emit before the queue is drained, so their steps take effect in this same frame.
    for (size_t i = 0; i < _scripts.size(); ++i) _scripts[i]->EmitFrame(*this);

    // Touches that ended last frame leave the list; the rest are held still until an event says otherwise.
    for (size_t i = _touches.size(); i-- > 0;) {
        // Walking backwards keeps the indexes still to be visited valid after an erase.
        TouchPhase p = _touches[i].phase;
        if (p == TouchPhase::Ended || p == TouchPhase::Canceled) {
            _touches.erase(_touches.begin() + static_cast<std::ptrdiff_t>(i));
            _sources.erase(_sources.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (Touch& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    // Only the per-frame edges are reset; mouseHeld, keysHeld and mousePosition carry over.
    mouseDown.fill(false);
    mouseUp.fill(false);
    _buttonChanged.fill(false);
    scrollDelta = glm::vec2(0.0f);
    keysDown.clear();
    keysUp.clear();
    _fingersDone.clear();
    _mouseDone = false;

    // Swapped with a kept queue: a fresh deque allocates its map even when nothing waits.
    _deferred.clear();
    // The first _carried events were reported in an earlier frame. With 2 deferred and 3 new ones,
    // reporting starts at index 2.
    if (onEventTaken)
        for (size_t i = _carried; i < _pending.size(); ++i) onEventTaken(_pending[i]);
    while (!_pending.empty()) {
        InputEvent e = _pending.front();
        _pending.pop_front();
        if (!Apply(e)) _deferred.push_back(e);
    }
    // Deferred events now stand ahead of whatever is queued later, which keeps each device's order
    // across frames.
    std::swap(_pending, _deferred);
    _carried = _pending.size();
}

}  // namespace engine
