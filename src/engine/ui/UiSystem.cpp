/*
 * Lays out the canvases once a frame and gathers their graphics into one ordered list that serves
 * both drawing and hit testing. CollectDrawItemsInto sorts the canvases and walks each with Visit,
 * which carries fade, raycast blocking and clipping down the tree. BuildDrawList reads the list
 * forwards and Raycast backwards, so what is drawn last is hit first. The scratch vectors are
 * members reused between calls, so a method that fills one must not be entered again while its
 * list is being read.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SmallSort.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DevOverlay.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {
// Live systems in order of creation, so the last is the current one. As a function-local static,
// the list exists before its first use.
std::vector<UiSystem*>& Live() {
    static std::vector<UiSystem*> systems;
    return systems;
}

Rect Intersect(const Rect& a, const Rect& b) {
    glm::vec2 lo = glm::max(a.min(), b.min()), hi = glm::min(a.max(), b.max());
    // Disjoint rectangles give an empty one instead of a negative size: spans 0..10 and 20..30
    // have lo 20 and hi 10, which becomes 20..20.
    return Rect::MinMax(lo, glm::max(lo, hi));
}

// Edges that merely touch count as overlapping.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

glm::ivec4 ToClip(const UiSystem::DrawItem& item) {
    // A size of -1 marks an item without a clip, apart from a clip whose size is zero.
    if (!item.hasClip) return {0, 0, -1, -1};
    // Rounds outwards so that partly covered pixels stay in: 10.4 to 20.2 becomes a start of 10
    // and a width of 11.
    int x0 = static_cast<int>(std::floor(item.clip.x)), y0 = static_cast<int>(std::floor(item.clip.y));
    int x1 = static_cast<int>(std::ceil(item.clip.x + item.clip.width));
    int y1 = static_cast<int>(std::ceil(item.clip.y + item.clip.height));
    return {x0, y0, x1 - x0, y1 - y0};
}

template <typename T>
T* FirstEnabled(const GameObject& go) {
    return go.FindComponent<T>([](T& t) { return t.enabled(); });
}

// What a node hands down to its children. Visit takes it by value, so a mask or fade in one branch
// does not reach its siblings.
struct VisitState {
    float alpha = 1.0f;
    bool blocks = true;
    bool hasClip = false;
    Rect clip;
    int sortingOrder = 0;
};

void Visit(Transform& t, const Transform& drawRoot, VisitState state, std::vector<UiSystem::DrawItem>& out) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || go.isDestroying()) return;
    // The canvas that starts the walk is exempt, or one that overrides sorting would return here
    // in its own turn too.
    if (&t != &drawRoot) {
        if (Canvas* c = FirstEnabled<Canvas>(go); c && c->overrideSorting) return;  // draws in its own turn
    }
    go.FindComponent<CanvasGroup>([&state](CanvasGroup& g) {
        if (g.enabled() && !g.isDestroying()) {
            // Fades multiply: a group at 0.5 under another at 0.5 gives 0.25, or 0.5 if it ignores
            // its parents.
            state.alpha = g.ignoreParentGroups ? g.alpha : state.alpha * g.alpha;
            state.blocks = g.ignoreParentGroups ? g.blocksRaycasts : state.blocks && g.blocksRaycasts;
        }
        return false;  // every group counts
    });
    RectTransform* rt = go.GetComponent<RectTransform>();
    if (rt) rt->Sync();
    Mask* mask = FirstEnabled<Mask>(go);
    if (Graphic* g = FirstEnabled<Graphic>(go)) {
        bool visible = !(mask && !mask->showMaskGraphic);
        // Added before the node's own mask narrows the clip and before its children, so a mask
        // does not clip its own graphic and children draw over their parent. A hidden mask graphic
        // is still listed, as it can take raycasts.
        out.push_back({g, state.hasClip, state.clip, state.alpha, state.blocks, visible, state.sortingOrder});
    }
    RectMask2D* m2 = rt ? FirstEnabled<RectMask2D>(go) : nullptr;
    if (rt && (mask || m2)) {
        Rect bounds = rt->worldBounds();
        if (m2) {
            glm::vec4 pad = m2->padding;  // left, bottom, right, top in pixels
            // Positive padding shrinks the area: 0..100 with 10 on the left and 20 on the right
            // leaves 10..80.
            bounds =
                Rect::MinMax(bounds.min() + glm::vec2(pad.x, pad.y), bounds.max() - glm::vec2(pad.z, pad.w));
        }
        // Nested masks narrow one another; the first one has nothing to intersect with.
        state.clip = state.hasClip ? Intersect(state.clip, bounds) : bounds;
        state.hasClip = true;
    }
    for (Transform* child : t.children()) Visit(*child, drawRoot, state, out);
}
}  // namespace

UiSystem::UiSystem()
    : _events(std::make_unique<EventSystem>(*this)), _overlay(std::make_unique<DevOverlay>()) {
    Live().push_back(this);
    // A menu's first tap walks every canvas: its lists start at a screen's working size so that
    // tap does not grow them.
    _rootScratch.reserve(16);
    _raycastScratch.reserve(256);
    _runtime = Runtime::TryGet();
    if (_runtime) _runtime->AddSystem(this);
}

UiSystem::~UiSystem() {
    // The stored pointer may outlive its runtime, so it is used only while it is still the current
    // one.
    if (_runtime && Runtime::TryGet() == _runtime) _runtime->RemoveSystem(this);
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

UiSystem* UiSystem::current() {
    return Live().empty() ? nullptr : Live().back();
}

void UiSystem::SetScreenSize(glm::vec2 pixels) {
    // Held at one pixel or more on each axis, and laid out at once rather than on the next frame.
    _screenOverride = glm::max(pixels, glm::vec2(1.0f));
    LayoutAll();
}

void UiSystem::ClearScreenSizeOverride() {
    _screenOverride.reset();
    LayoutAll();
}

glm::vec2 UiSystem::screenSize() const {
    if (_screenOverride) return *_screenOverride;
    return glm::max(glm::vec2(Screen::width(), Screen::height()), glm::vec2(1.0f));
}

void UiSystem::LayoutAll() {
    glm::vec2 screen = screenSize();
    // A copy: placing a canvas may enable or disable others. Kept, so layout allocates nothing.
    std::vector<Canvas*>& canvases = _canvasScratch;
    canvases.assign(Canvas::AllCanvases().begin(), Canvas::AllCanvases().end());
    for (Canvas* c : canvases)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) c->ApplyScreen(screen);
    // The state is asked again because placing one canvas may have disabled another in the copy.
    for (Canvas* c : canvases)
        if (c->isActiveAndEnabled() && c->isRootCanvas())
            LayoutRebuilder::ForceRebuildLayoutImmediate(*RectOf(c->gameObject()));
    // Records the size and frame so that LayoutIfNeeded can tell whether this pass still holds.
    _laidOutFor = screen;
    _layoutFrame = Runtime::TryGet() ? Time::frameCount() : _layoutFrame;
}

void UiSystem::LayoutIfNeeded() {
    int64_t frame = Runtime::TryGet() ? Time::frameCount() : -2;
    glm::vec2 screen = screenSize();
    // Tested before the frame number, so a resize in the middle of a frame still gets a full
    // layout.
    if (screen != _laidOutFor) {
        LayoutAll();
        return;
    }
    // Render and BuildDrawList both come through here; the second call in a frame stops at this
    // line.
    if (frame == _layoutFrame) return;
    _layoutFrame = frame;
    // Texts and sprites are plain fields: a changed one marks its layout here, before the pass.
    for (size_t i = 0; i < Graphic::AllGraphics().size(); ++i) Graphic::AllGraphics()[i]->CheckLook();
    std::vector<Canvas*>& canvases = _canvasScratch;
    canvases.assign(Canvas::AllCanvases().begin(), Canvas::AllCanvases().end());
    for (Canvas* c : canvases)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) c->ApplyScreen(screen);
    // Only what changed since the last pass is laid out again.
    for (Canvas* c : canvases)
        if (c->isActiveAndEnabled() && c->isRootCanvas())
            LayoutRebuilder::RebuildMarked(*RectOf(c->gameObject()));
}

void UiSystem::BeginFrame() {
    _overlay->BeginFrame();
}

void UiSystem::Render() {
    LayoutIfNeeded();
}

void UiSystem::EndFrame() {
    _overlay->EndFrame();
}

std::vector<UiSystem::DrawItem> UiSystem::CollectDrawItems() const {
    std::vector<DrawItem> items;
    CollectDrawItemsInto(items);
    return items;
}

void UiSystem::CollectDrawItemsInto(std::vector<DrawItem>& items) const {
    items.clear();
    std::vector<Canvas*>& roots = _rootScratch;
    roots.clear();
    for (Canvas* c : Canvas::AllCanvases()) {
        if (!c->isActiveAndEnabled() || c->gameObject().isDestroying()) continue;
        // Other nested canvases are reached by the walk from their root; listing them here as well
        // would draw them twice.
        if (c->isRootCanvas() || c->overrideSorting) roots.push_back(c);
    }
    // Lower sorting orders draw first, and on a tie the canvas enabled later ends up on top.
    StableSortSmall(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSequence() < b->enableSequence();
    });
    for (Canvas* c : roots) {
        VisitState state;
        state.sortingOrder = c->sortingOrder;
        // A nested canvas that sorts itself still inherits fades and clipping from above.
        if (Transform* p = c->transform().parent()) {
            // Asks the parent, not the canvas, because Visit applies the canvas's own groups
            // itself.
            state.alpha = CanvasGroup::AlphaOf(p->gameObject());
            state.blocks = CanvasGroup::BlocksRaycastsOf(p->gameObject());
            // The walk starts at the canvas, so masks above it have to be gathered here by
            // climbing to the top.
            for (Transform* a = p; a; a = a->parent()) {
                GameObject& ag = a->gameObject();
                RectTransform* art = ag.GetComponent<RectTransform>();
                if (!art || !(FirstEnabled<Mask>(ag) || FirstEnabled<RectMask2D>(ag))) continue;
                Rect b = art->worldBounds();
                state.clip = state.hasClip ? Intersect(state.clip, b) : b;
                state.hasClip = true;
            }
        }
        Visit(c->transform(), c->transform(), state, items);
    }
}

std::vector<RaycastResult> UiSystem::RaycastAll(glm::vec2 p) const {
    std::vector<RaycastResult> hits;
    Raycast(p, &hits);
    return hits;
}

RaycastResult UiSystem::RaycastTop(glm::vec2 p) const {
    return Raycast(p, nullptr);
}

RaycastResult UiSystem::Raycast(glm::vec2 p, std::vector<RaycastResult>* all) const {
    RaycastResult top;
    std::vector<DrawItem>& items = _raycastScratch;
    CollectDrawItemsInto(items);
    // Goes from the last drawn to the first; testing before the decrement keeps the unsigned index
    // from wrapping at zero.
    for (size_t i = items.size(); i-- > 0;) {
        const DrawItem& item = items[i];
        Graphic* g = item.graphic;
        // Alpha and visibility are not tested here, so a graphic faded to nothing does not drop
        // out at this step.
        if (!g->raycastTarget || !item.blocksRaycasts) continue;
        if (item.hasClip && !item.clip.Contains(p)) continue;
        if (!g->Raycast(p)) continue;
        RaycastResult r;
        r.gameObject = &g->gameObject();
        r.graphic = g;
        r.screenPosition = p;
        r.sortingOrder = item.sortingOrder;
        // The place in the draw order, so a larger depth lies nearer the viewer.
        r.depth = static_cast<int>(i);
        // Without a list the caller wants only the topmost hit, which is the first one found.
        if (!all) return r;
        if (all->empty()) top = r;
        all->push_back(r);
    }
    return top;
}

void UiSystem::BuildDrawList(UiDrawList& out, glm::ivec2 drawableSize) {
    LayoutIfNeeded();
    // Warns once per system; a drawable of no width, such as that of a minimised window, does not
    // use up the warning.
    if (!_warnedSize && drawableSize.x > 0 && glm::vec2(drawableSize) != screenSize()) {
        _warnedSize = true;
        Log::Warning(
            "UI laid out for a screen size that differs from the drawable; keep Screen in step with the "
            "window");
    }
    std::vector<Font*>& fonts = _fontScratch;
    fonts.clear();
    CollectDrawItemsInto(_drawScratch);
    for (const DrawItem& item : _drawScratch) {
        // Items that would show nothing are dropped before Mesh() is asked for, which spares
        // building them.
        if (!item.visible || item.alpha <= 0.0f || item.graphic->color.a <= 0.0f) continue;
        if (item.hasClip && (item.clip.width <= 0.0f || item.clip.height <= 0.0f)) continue;
        RectTransform* rt = item.graphic->rectTransform();
        if (item.hasClip && !Overlaps(item.clip, rt->worldBounds())) continue;  // scrolled out of its mask
        const UiMesh& mesh = item.graphic->Mesh();
        // Notes each font in use once, for the flush after the loop.
        if (auto* text = dynamic_cast<Text*>(item.graphic))
            if (Font* f = text->resolvedFont(); f && std::find(fonts.begin(), fonts.end(), f) == fonts.end())
                fonts.push_back(f);
        AppendMesh(out, mesh, item.graphic->transform().localToWorldMatrix(), item.alpha, ToClip(item));
    }
    // Text meshes fetch their glyphs from the font as they are built, so the flush has to wait for
    // the last mesh.
    for (Font* f : fonts) f->FlushTextures();
}

}  // namespace engine::ui
