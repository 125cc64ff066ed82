/*
 * Collects the elements requested during a frame, matches buttons with finished clicks and turns
 * the elements into meshes. The static calls add to the current UI system's overlay and do nothing
 * without one. OnPointer pairs a press with its release into a click, which a later Button call
 * over both points consumes. EndFrame turns the current lists into the previous frame's, which hit
 * tests and redraws between frames still use.
 */
#include "engine/ui/DevOverlay.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace engine::ui {

DevOverlay* DevOverlay::current() {
    UiSystem* ui = UiSystem::current();
    return ui ? &ui->devOverlay() : nullptr;
}

void DevOverlay::Box(glm::vec4 rect, glm::vec4 color) {
    DevOverlay* o = current();
    if (!o) return;
    o->_items.push_back({Kind::Box, rect, color, {}, 0.0f, TextAnchor::MiddleCenter, false});
    o->_blocking.push_back(rect);
}

void DevOverlay::Label(glm::vec4 rect, std::string_view text, float fontSize, glm::vec4 color,
                       TextAnchor alignment, bool bold) {
    DevOverlay* o = current();
    if (!o) return;
    // Adds no blocking rectangle, so a label alone lets the pointer through to what lies below.
    o->_items.push_back({Kind::Label, rect, color, std::string(text), fontSize, alignment, bold});
}

bool DevOverlay::PressedInside(glm::vec4 rect) const {
    // Tests where presses began, as moves are not recorded; a button stays dark while the pointer
    // slides off it.
    return std::any_of(_presses.begin(), _presses.end(), [&](auto& kv) { return Inside(rect, kv.second); });
}

bool DevOverlay::Button(glm::vec4 rect, std::string_view label, glm::vec4 color) {
    DevOverlay* o = current();
    if (!o) return false;
    glm::vec4 shown = o->PressedInside(rect) ? glm::vec4(glm::vec3(color) * 0.7f, color.a) : color;
    Box(rect, shown);
    // The text is 40% of the height but at least 12: a button 50 high gets 20, one 20 high gets 12
    // instead of 8.
    Label(rect, label, std::max(12.0f, rect.w * 0.4f), glm::vec4(1.0f), TextAnchor::MiddleCenter, true);
    auto it = std::find_if(o->_clicks.begin(), o->_clicks.end(),
                           [&](const Click& c) { return Inside(rect, c.press) && Inside(rect, c.release); });
    if (it == o->_clicks.end()) return false;
    o->_clicks.erase(it);  // one click presses one button
    return true;
}

bool DevOverlay::HitTest(glm::vec2 p) const {
    // Last frame's rectangles count too, since input may arrive before this frame's elements have
    // been requested.
    auto in = [&](const glm::vec4& r) { return Inside(r, p); };
    return std::any_of(_blocking.begin(), _blocking.end(), in) ||
           std::any_of(_lastBlocking.begin(), _lastBlocking.end(), in);
}

void DevOverlay::ForgetPress(std::map<int, glm::vec2>::iterator it) {
    // Kept for the next press, so tapping the overlay does not allocate.
    if (_pressSpare.empty())
        _pressSpare = _presses.extract(it);
    else
        _presses.erase(it);
}

void DevOverlay::OnPointer(int pointerId, glm::vec2 p, PointerPhase phase) {
    switch (phase) {
        case PointerPhase::Began:
            if (auto it = _presses.find(pointerId); it != _presses.end()) {
                it->second = p;
            } else if (!_pressSpare.empty()) {
                // A node's key can be changed only while it is outside the map. The find above
                // showed the id is absent, so the insert takes the node and leaves the spare
                // empty.
                _pressSpare.key() = pointerId;
                _pressSpare.mapped() = p;
                _presses.insert(std::move(_pressSpare));
            } else {
                _presses.emplace(pointerId, p);
            }
            break;
        case PointerPhase::Moved:
        case PointerPhase::Stationary:
            break;
        case PointerPhase::Ended:
            // A release without a known press makes no click.
            if (auto it = _presses.find(pointerId); it != _presses.end()) {
                // The press point is copied before ForgetPress, which may erase the entry.
                _clicks.push_back({it->second, p, 0});
                ForgetPress(it);
            }
            break;
        case PointerPhase::Canceled:
            // A cancelled press is dropped without becoming a click.
            if (auto it = _presses.find(pointerId); it != _presses.end()) ForgetPress(it);
            break;
    }
}

void DevOverlay::EndFrame() {
    // A click survives one frame end, so it counts whether input came before or after Update.
    _clicks.erase(std::remove_if(_clicks.begin(), _clicks.end(), [](const Click& c) { return c.age >= 1; }),
                  _clicks.end());
    // Ageing comes after the removal: a new click leaves its first frame end with age 1 and is
    // removed at the second. The other order would drop it at the first.
    for (Click& c : _clicks) ++c.age;
    std::swap(_lastBlocking, _blocking);  // swapped, not moved: both keep their capacity
    // After the swap this holds the rectangles from the frame before, which must not block any
    // longer.
    _blocking.clear();
    std::swap(_shown, _items);  // swapped too: a move would leave the next frame's list without a buffer
    _items.clear();
    _inFrame = false;
}

void DevOverlay::BuildDrawList(UiDrawList& out, glm::ivec2 drawableSize) {
    UiMesh& mesh = _mesh;
    glm::mat4 identity(1.0f);
    glm::ivec4 noClip{0, 0, -1, -1};
    Font* fonts[2] = {nullptr, nullptr};
    // Within a frame the current list is used even when empty, so a frame that requests nothing
    // shows nothing; between frames an empty list falls back to the last finished one.
    for (const Item& item : _inFrame || !_items.empty() ? _items : _shown) {
        mesh.Clear();
        glm::vec4 r = item.rect;
        if (item.kind == Kind::Box) {
            // Corners run counter-clockwise from the bottom left, and the texture coordinates
            // below follow the same order.
            glm::vec2 pos[4] = {{r.x, r.y}, {r.x + r.z, r.y}, {r.x + r.z, r.y + r.w}, {r.x, r.y + r.w}};
            glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            mesh.AddQuad(nullptr, pos, uv, item.color);
        } else {
            Font* f = Font::Default(item.bold ? FontStyle::Bold : FontStyle::Normal);
            // Without a font the label is skipped, but the remaining elements are still built.
            if (!f) continue;
            fonts[item.bold ? 1 : 0] = f;
            TextLayout layout = f->Layout(DecodeUtf8(item.text), item.fontSize, r.z);
            BuildTextMesh(f, layout, item.fontSize, {r.x, r.y, r.z, r.w}, item.alignment, item.color, 1.0f,
                          false, mesh);
        }
        AppendMesh(out, mesh, identity, 1.0f, noClip);
    }
    // Runs after the last label, so each font used is flushed once rather than once per label.
    for (Font* f : fonts)
        if (f) f->FlushTextures();
}

}  // namespace engine::ui
