/*
 * Runs tweens and sequences held in pooled cores. A handle is a slot plus a generation, resolved
 * through Lookup on each use, so a handle to an ended tween quietly does nothing. Step advances
 * the live top-level cores: Advance turns elapsed time into a loop and a local time, ApplyAt eases
 * that and writes it through the plugin, and SequenceGoto passes a sequence's position on to its
 * children, which go through Advance too. Callbacks may kill or create tweens midway, so the walk
 * rechecks the core after firing them. Killing only marks a core dead; Compact later hands its
 * slot back for reuse.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Free blocks for plugins, one list per size class of 32 bytes, linked through the blocks.
struct FreeBlock {
    FreeBlock* next;
};
constexpr std::size_t kPluginClass = 32;
constexpr std::size_t kPluginClasses = 8;  // up to 256 bytes; bigger plugins use the heap as is
FreeBlock* gFreePlugins[kPluginClasses] = {};
std::mutex gFreePluginsLock;

// Rounds up to a class index: 1 to 32 bytes give 0, 33 gives 1, 256 gives 7. 257 gives 8, which is
// past the table and means the plain heap.
std::size_t PluginClass(std::size_t size) {
    return (size + kPluginClass - 1) / kPluginClass - 1;
}
}  // namespace

void* TweenPlugin::operator new(std::size_t size) {
    std::size_t c = PluginClass(size);
    if (c >= kPluginClasses) return ::operator new(size);
    {
        std::lock_guard lock(gFreePluginsLock);
        if (FreeBlock* b = gFreePlugins[c]) {
            gFreePlugins[c] = b->next;
            return b;
        }
    }
    // Asks for the full class size rather than `size`, because the block may later serve any
    // plugin of the same class.
    return ::operator new((c + 1) * kPluginClass);
}

// `size` must be the one given to operator new, since it alone decides between list and heap.
// Pooled blocks go back on their list and are not returned to the heap.
void TweenPlugin::operator delete(void* block, std::size_t size) noexcept {
    if (!block) return;
    std::size_t c = PluginClass(size);
    if (c >= kPluginClasses) {
        ::operator delete(block);
        return;
    }
    std::lock_guard lock(gFreePluginsLock);
    gFreePlugins[c] = new (block) FreeBlock{gFreePlugins[c]};
}

constexpr uint32_t kNoParent = UINT32_MAX;

// One step of a sequence, either a child tween or a callback. `fired` holds a callback to one run
// until ResetLoop clears it.
struct SequenceItem {
    double at = 0.0;
    uint32_t child = kNoParent;  // slot of a child tween, or none for a callback
    TweenCallback callback;
    bool fired = false;
};

// Everything behind one handle. A core whose `parent` is set is driven by that sequence, so Step,
// the kill calls and the queries pass over it.
struct TweenCore {
    uint32_t generation = 0;
    bool alive = false;
    ObjectId target;
    bool targeted = false;
    int id = 0;
    std::unique_ptr<TweenPlugin> plugin;
    bool isSequence = false;
    uint32_t parent = kNoParent;
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool paused = false;
    int64_t createdFrame = 0;
    double elapsed = 0.0;
    bool started = false;
    bool completed = false;
    int completedLoops = 0;
    TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
    std::vector<SequenceItem> items;
    double length = 0.0;      // a sequence's loop length
    double lastAppend = 0.0;  // where the last appended item starts, for Join

    // The target is kept as an id and looked up each time, so a destroyed object is noticed
    // without touching its memory. A tween that was given no target is never gone.
    bool TargetGone() const { return targeted && !ObjectRegistry::Lookup(target); }
};

namespace {
// Callbacks may kill or create tweens or set a new callback. The callable is moved out while it
// runs and put back unless the callback killed the tween or gave it a new callback. The core
// lives as long as the manager, so it is still there to look at.
void Fire(TweenCallback& slot, const TweenCore& c) {
    if (!slot) return;
    const uint32_t generation = c.generation;
    TweenCallback running = std::move(slot);
    running();
    if (c.alive && c.generation == generation && !slot) slot = std::move(running);
}

// A sequence's callback item, found again by index after it ran: the callback may have added
// items to its own sequence.
void FireItem(TweenCore& c, size_t index) {
    if (!c.items[index].callback) return;
    const uint32_t generation = c.generation;
    TweenCallback running = std::move(c.items[index].callback);
    running();
    if (c.alive && c.generation == generation && index < c.items.size() && !c.items[index].callback)
        c.items[index].callback = std::move(running);
}
}  // namespace

// ---- TweenOps ----------------------------------------------------------------

template <typename Self>
TweenCore* TweenOps<Self>::Core() const {
    auto* rt = Runtime::TryGet();
    return rt ? rt->tweens().Lookup(_slot, _generation) : nullptr;
}

// Runs `stmt` only if the handle still names a live core, and returns the handle either way, so a
// chain of setters carries on after the tween has ended.
#define TWEEN_SET(stmt)          \
    if (TweenCore* c = Core()) { \
        stmt;                    \
    }                            \
    return static_cast<Self&>(*this)

template <typename Self>
Self& TweenOps<Self>::SetEase(Ease ease) {
    TWEEN_SET(c->ease = ease);
}
template <typename Self>
Self& TweenOps<Self>::SetDelay(float s) {
    TWEEN_SET(c->delay = std::max(0.0f, s));
}
template <typename Self>
Self& TweenOps<Self>::SetLoops(int loops, LoopType type) {
    // Any negative count is stored as -1, meaning endless, and 0 becomes 1.
    TWEEN_SET(c->loops = loops < 0 ? -1 : std::max(1, loops); c->loopType = type);
}
template <typename Self>
Self& TweenOps<Self>::SetUpdate(bool u) {
    TWEEN_SET(c->unscaled = u);
}
template <typename Self>
Self& TweenOps<Self>::SetTarget(const Object* target) {
    TWEEN_SET(c->targeted = target != nullptr; c->target = target ? target->GetInstanceId() : ObjectId{});
}
template <typename Self>
Self& TweenOps<Self>::SetId(int id) {
    TWEEN_SET(c->id = id);
}
template <typename Self>
Self& TweenOps<Self>::OnStart(TweenCallback f) {
    TWEEN_SET(c->onStart = std::move(f));
}
template <typename Self>
Self& TweenOps<Self>::OnUpdate(TweenCallback f) {
    TWEEN_SET(c->onUpdate = std::move(f));
}
template <typename Self>
Self& TweenOps<Self>::OnStepComplete(TweenCallback f) {
    TWEEN_SET(c->onStepComplete = std::move(f));
}
template <typename Self>
Self& TweenOps<Self>::OnComplete(TweenCallback f) {
    TWEEN_SET(c->onComplete = std::move(f));
}
template <typename Self>
Self& TweenOps<Self>::OnKill(TweenCallback f) {
    TWEEN_SET(c->onKill = std::move(f));
}
template <typename Self>
Self& TweenOps<Self>::Pause() {
    TWEEN_SET(c->paused = true);
}
template <typename Self>
Self& TweenOps<Self>::Play() {
    TWEEN_SET(c->paused = false);
}
#undef TWEEN_SET

template <typename Self>
void TweenOps<Self>::Kill(bool complete) {
    if (TweenCore* c = Core()) Runtime::Get().tweens().KillCore(*c, complete);
}
template <typename Self>
bool TweenOps<Self>::IsActive() const {
    return Core() != nullptr;
}
template <typename Self>
bool TweenOps<Self>::IsPlaying() const {
    TweenCore* c = Core();
    return c && !c->paused;
}
template <typename Self>
float TweenOps<Self>::Duration() const {
    TweenCore* c = Core();
    if (!c) return 0.0f;
    // Covers the delay and a single loop: a 0.5 s delay with three loops of 2 s reports 2.5, where
    // TotalDuration gives 6.5.
    return c->delay + static_cast<float>(c->isSequence ? c->length : c->duration);
}
template <typename Self>
float TweenOps<Self>::Elapsed() const {
    TweenCore* c = Core();
    return c ? static_cast<float>(c->elapsed) : 0.0f;
}

// The member templates are defined in this source file, so the two handle types are instantiated
// here for other units to link against.
template class TweenOps<Tween>;
template class TweenOps<Sequence>;

Tween& Tween::From() {
    if (TweenCore* c = Core(); c && c->plugin) c->plugin->MakeFrom();
    return *this;
}

// ---- Sequence ----------------------------------------------------------------

Sequence::operator Tween() const {
    // The copy names the same core, so killing or changing either handle affects both.
    Tween t;
    t._slot = _slot;
    t._generation = _generation;
    return t;
}

Sequence& Sequence::AddChild(uint32_t slot, uint32_t generation, float at, bool join) {
    auto& m = Runtime::Get().tweens();
    TweenCore* seq = Core();
    TweenCore* child = m.Lookup(slot, generation);
    // A child may have only one parent, because its slot is released along with the sequence that
    // holds it.
    if (!seq || !child || child == seq || child->parent != kNoParent) return *this;
    child->parent = _slot;
    m._dirty = true;  // drop it from the top-level list
    // Appending A (1 s) and B (2 s) puts them at 0 and 1 with length 3; joining C (4 s) then
    // starts it at 1 beside B and stretches the length to 5. Insert leaves lastAppend alone.
    double start = join ? seq->lastAppend : (at < 0 ? seq->length : at);
    if (!join && at < 0) seq->lastAppend = start;
    SequenceItem& item = seq->items.emplace_back();
    item.at = start;
    item.child = slot;
    // The child is measured once, now. Changing its delay or loops later does not move the
    // sequence's end.
    seq->length = std::max(seq->length, start + m.TotalDuration(*child));
    return *this;
}

Sequence& Sequence::Append(const Tween& t) {
    return AddChild(t._slot, t._generation, -1.0f, false);
}
Sequence& Sequence::Append(const Sequence& s) {
    return AddChild(s._slot, s._generation, -1.0f, false);
}
Sequence& Sequence::Join(const Tween& t) {
    return AddChild(t._slot, t._generation, 0.0f, true);
}
Sequence& Sequence::Join(const Sequence& s) {
    return AddChild(s._slot, s._generation, 0.0f, true);
}
Sequence& Sequence::Insert(float at, const Tween& t) {
    // Clamped because AddChild takes a negative time to mean append.
    return AddChild(t._slot, t._generation, std::max(0.0f, at), false);
}
Sequence& Sequence::Insert(float at, const Sequence& s) {
    return AddChild(s._slot, s._generation, std::max(0.0f, at), false);
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    // lastAppend stays put, so a Join after the callback still lines up with the last appended
    // tween.
    if (TweenCore* seq = Core()) InsertCallback(static_cast<float>(seq->length), std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float at, TweenCallback callback) {
    if (TweenCore* seq = Core()) {
        const double start = std::max(0.0f, at);
        SequenceItem& item = seq->items.emplace_back();
        item.at = start;
        item.callback = std::move(callback);
        seq->length = std::max(seq->length, start);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenCore* seq = Core()) seq->length += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (TweenCore* seq = Core()) {
        double d = std::max(0.0f, seconds);
        // Items, end and join point all shift together, which keeps their spacing.
        for (auto& item : seq->items) item.at += d;
        seq->length += d;
        seq->lastAppend += d;
    }
    return *this;
}

// ---- TweenManager ------------------------------------------------------------

// Enough for every machine's busiest moment, so a playing game does not grow the lists.
constexpr size_t kReservedTweens = 256;

TweenManager::TweenManager() {
    Reserve(kReservedTweens);
}
TweenManager::~TweenManager() = default;

// Only ever grows. Cores sit behind unique_ptr, so a reference to one survives the list being
// reallocated when a callback creates tweens in the middle of a step.
void TweenManager::Reserve(size_t count) {
    if (_cores.size() >= count) return;
    const size_t first = _cores.size();
    _cores.reserve(count);
    _free.reserve(count);
    _active.reserve(count);
    for (size_t i = first; i < count; ++i) {
        // Room for a sequence's usual steps, so a slot first used as a sequence mid-play (a
        // tutorial hand's loop) keeps off the heap; the room stays with the slot.
        constexpr size_t kSequenceItems = 8;
        _cores.push_back(std::make_unique<TweenCore>());
        _cores.back()->items.reserve(kSequenceItems);
    }
    // Lowest slots first, as a list grown one tween at a time hands them out.
    for (size_t i = count; i-- > first;) _free.push_back(static_cast<uint32_t>(i));
}

uint32_t TweenManager::Allocate() {
    // Grows by half, but by at least 64 slots: 256 becomes 384.
    if (_free.empty()) Reserve(_cores.size() + std::max<size_t>(64, _cores.size() / 2));
    const uint32_t slot = _free.back();
    _free.pop_back();
    TweenCore& c = *_cores[slot];
    // The new generation makes handles to the slot's previous tween fail in Lookup. Zero is
    // skipped on wraparound because Lookup rejects it.
    uint32_t gen = c.generation + 1;
    if (gen == 0) gen = 1;
    std::vector<SequenceItem> items = std::move(c.items);  // keeps the list's room for the next sequence
    items.clear();
    // Release leaves the parent, flags and times as they were, so this is where they are wiped.
    c = TweenCore{};
    c.items = std::move(items);
    c.generation = gen;
    c.alive = true;
    c.createdFrame = _frame;
    _active.push_back(slot);
    return slot;
}

TweenCore* TweenManager::Lookup(uint32_t slot, uint32_t generation) const {
    if (generation == 0 || slot >= _cores.size()) return nullptr;
    TweenCore* c = _cores[slot].get();
    return (c->alive && c->generation == generation) ? c : nullptr;
}

// Takes ownership of the plugin but does not let it read a start value yet; Advance calls Capture
// once the delay is over.
Tween TweenManager::Create(std::unique_ptr<TweenPlugin> plugin, float duration, const Object* target) {
    uint32_t slot = Allocate();
    TweenCore& c = *_cores[slot];
    c.plugin = std::move(plugin);
    c.duration = std::max(0.0f, duration);
    if (target) {
        c.targeted = true;
        c.target = target->GetInstanceId();
    }
    Tween t;
    t._slot = slot;
    t._generation = c.generation;
    return t;
}

Sequence TweenManager::CreateSequence() {
    uint32_t slot = Allocate();
    TweenCore& c = *_cores[slot];
    c.isSequence = true;
    // A sequence's ease bends its playhead, so anything but Linear would shift the times at which
    // its children run.
    c.ease = Ease::Linear;
    Sequence s;
    s._slot = slot;
    s._generation = c.generation;
    return s;
}

double TweenManager::TotalDuration(const TweenCore& c) const {
    double one = c.isSequence ? c.length : c.duration;
    // The delay counts once and the loops multiply: 0.5 + 2 * 3 = 6.5. An endless tween counts as
    // one loop.
    return c.delay + one * std::max(1, c.loops);
}

void TweenManager::ApplyAt(TweenCore& c, int loop, double local) {
    double length = c.isSequence ? c.length : c.duration;
    // Odd Yoyo loops run in reverse: with length 2, loop 1 at local 0.5 sits at position 1.5, so p
    // is 0.75.
    bool backwards = c.loopType == LoopType::Yoyo && (loop % 2) == 1;
    double position = backwards ? length - local : local;
    // With no length to divide by, a tween jumps to its end, or to its start on a backward loop.
    float p = length > 0.0 ? static_cast<float>(position / length) : (backwards ? 0.0f : 1.0f);
    float e = Evaluate(c.ease, p);
    if (c.plugin && !c.TargetGone()) c.plugin->Apply(e, c.loopType == LoopType::Incremental ? loop : 0);
    if (c.isSequence) SequenceGoto(c, e * length);
}

void TweenManager::SequenceGoto(TweenCore& c, double position) {
    uint32_t generation = c.generation;
    for (size_t i = 0; i < c.items.size(); ++i) {
        SequenceItem& item = c.items[i];
        if (item.child != kNoParent) {
            // The slot alone is enough to find the child: it is not reused before the sequence
            // itself is released.
            TweenCore& child = *_cores[item.child];
            if (!child.alive) continue;
            double local = position - item.at;
            // A child the playhead has not reached stays untouched, so it captures its start value
            // when its turn comes. One that has started is instead clamped back to 0, which
            // rewinds it when a Yoyo sequence runs backward.
            if (local < 0.0 && !child.started) continue;
            double total = TotalDuration(child);
            Advance(child, std::clamp(local, 0.0, total));
        } else if (!item.fired && position >= item.at) {
            // Set before the call, because the callback may add items and leave `item` dangling.
            item.fired = true;
            FireItem(c, i);
        }
        if (!c.alive || c.generation != generation) return;  // a callback killed the sequence
    }
}

// Readies items and nested sequences for another Restart loop. `started` is left set, so children
// replay from the values they first captured and do not fire onStart again.
void TweenManager::ResetLoop(TweenCore& c) {
    for (auto& item : c.items) {
        item.fired = false;
        if (item.child != kNoParent) {
            TweenCore& child = *_cores[item.child];
            child.completed = false;
            child.completedLoops = 0;
            if (child.isSequence) ResetLoop(child);
        }
    }
}

// `elapsed` is the absolute time including the delay, not a step. Returns true when the tween has
// finished or a callback has killed it. With delay 0.5, length 2 and three loops, elapsed 5 gives
// t = 4.5, so loop 2 at local 0.5.
bool TweenManager::Advance(TweenCore& c, double elapsed) {
    uint32_t generation = c.generation;
    auto gone = [&] { return !c.alive || c.generation != generation; };
    c.elapsed = elapsed;
    if (elapsed < c.delay) return false;
    if (!c.started) {
        c.started = true;
        // Captured after the delay, so the tween starts from the value of this moment and not of
        // its creation.
        if (c.plugin && !c.TargetGone()) c.plugin->Capture();
        Fire(c.onStart, c);
        if (gone()) return true;
    }
    double t = elapsed - c.delay;
    double length = c.isSequence ? c.length : c.duration;
    int loop;
    double local;
    bool done = false;
    if (length <= 0.0) {
        loop = c.loops < 0 ? 0 : c.loops - 1;  // a zero-length endless loop would never end: finish it
        local = 0.0;
        done = true;
    } else if (c.loops > 0 && t >= length * c.loops) {
        loop = c.loops - 1;
        local = length;
        done = true;
    } else {
        loop = static_cast<int>(std::floor(t / length));
        local = t - loop * length;
    }
    // A long frame can cross several loops, and each one still reaches its end and fires
    // onStepComplete. With length 1, going from 0.5 to 3.2 finishes loops 0, 1 and 2 here, then
    // shows loop 3 at 0.2 below.
    while (c.completedLoops < loop) {
        ApplyAt(c, c.completedLoops, length);
        if (gone()) return true;
        // Counted before the callback runs, because KillCore works out an endless tween's end from
        // this number.
        ++c.completedLoops;
        if (c.isSequence && c.loopType == LoopType::Restart) ResetLoop(c);
        Fire(c.onStepComplete, c);
        if (gone()) return true;
    }
    ApplyAt(c, loop, local);
    if (gone()) return true;
    Fire(c.onUpdate, c);
    if (gone()) return true;
    // A sequence keeps advancing its finished children, so `completed` stops the closing callbacks
    // from firing again. The last loop's onStepComplete comes from here, since the catch-up loop
    // stops one short.
    if (done && !c.completed) {
        c.completed = true;
        Fire(c.onStepComplete, c);
        if (gone()) return true;
        Fire(c.onComplete, c);
    }
    return done;
}

void TweenManager::KillCore(TweenCore& c, bool complete) {
    if (!c.alive) return;
    if (complete && !c.completed) {
        // For an endless tween with delay 0.5, length 2 and three loops done, the end is 0.5 + 4 *
        // 2 = 8.5.
        double end = c.loops < 0 ? c.delay + (c.completedLoops + 1) * (c.isSequence ? c.length : c.duration)
                                 : TotalDuration(c);
        if (c.loops < 0)
            c.loops = c.completedLoops + 1;  // an endless tween completes at the end of this loop
        Advance(c, end);
        // A callback during that last advance may already have killed it, and onKill must not run
        // twice.
        if (!c.alive) return;
    }
    // Cleared before any callback, so a nested kill returns at once and nobody can add items
    // during the walk below. Children are killed without completing, and their onKill comes before
    // the sequence's own.
    c.alive = false;
    _dirty = true;
    for (auto& item : c.items)
        if (item.child != kNoParent) KillCore(*_cores[item.child], false);
    Fire(c.onKill, c);
}

void TweenManager::Step(float delta, float unscaledDelta) {
    ++_frame;
    _stepping = true;
    // The count is fixed up front, so tweens created by callbacks during this step first advance
    // in the next one.
    size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore& c = *_cores[_active[i]];
        if (!c.alive || c.parent != kNoParent || c.paused) continue;
        if (c.TargetGone()) {
            c.alive = false;  // the target is gone: stop silently, no callbacks
            _dirty = true;
            for (auto& item : c.items)
                if (item.child != kNoParent) _cores[item.child]->alive = false;
            continue;
        }
        double dt = c.unscaled ? unscaledDelta : delta;
        // A tween that ran out is killed as well, so onKill follows onComplete.
        if (Advance(c, c.elapsed + dt) && c.alive) KillCore(c, false);
    }
    _stepping = false;
    if (_dirty) Compact();
}

// Frees the children's slots along with the sequence's. Dropping the plugin and callbacks now lets
// go of whatever they hold, instead of keeping it until the slot is reused.
void TweenManager::Release(uint32_t slot) {
    TweenCore& c = *_cores[slot];
    for (auto& item : c.items)
        if (item.child != kNoParent) Release(item.child);
    c.alive = false;
    c.plugin.reset();
    c.onStart = nullptr;
    c.onUpdate = nullptr;
    c.onStepComplete = nullptr;
    c.onComplete = nullptr;
    c.onKill = nullptr;
    c.items.clear();
    _free.push_back(slot);
}

void TweenManager::Compact() {
    _dirty = false;
    // Survivors keep their order, so tweens go on stepping in the order they were created. The
    // predicate releases slots and relies on remove_if calling it once per element.
    auto keep = std::remove_if(_active.begin(), _active.end(), [this](uint32_t slot) {
        TweenCore& c = *_cores[slot];
        if (c.parent != kNoParent) return true;  // stepped, and later released, by its sequence
        if (c.alive) return false;
        Release(slot);
        return true;
    });
    _active.erase(keep, _active.end());
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    ObjectId id = target->GetInstanceId();
    int n = 0;
    // The size is read on each pass, so tweens that a kill callback creates on the same target are
    // killed and counted too.
    for (size_t i = 0; i < _active.size(); ++i) {
        TweenCore& c = *_cores[_active[i]];
        if (c.alive && c.parent == kNoParent && c.targeted && c.target == id) {
            KillCore(c, complete);
            ++n;
        }
    }
    return n;
}

// Tweens start with id 0, so passing 0 also ends every top-level tween that was never given an id.
int TweenManager::KillById(int id, bool complete) {
    int n = 0;
    for (size_t i = 0; i < _active.size(); ++i) {
        TweenCore& c = *_cores[_active[i]];
        if (c.alive && c.parent == kNoParent && c.id == id) {
            KillCore(c, complete);
            ++n;
        }
    }
    return n;
}

void TweenManager::KillAll(bool complete) {
    for (size_t i = 0; i < _active.size(); ++i) {
        TweenCore& c = *_cores[_active[i]];
        if (c.alive && c.parent == kNoParent) KillCore(c, complete);
    }
    if (_stepping)
        _dirty = true;  // a callback inside Step: Step compacts once it has finished walking
    else
        Compact();
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    ObjectId id = target->GetInstanceId();
    for (uint32_t slot : _active) {
        const TweenCore& c = *_cores[slot];
        // A paused tween does not count, nor does a child of a sequence, even when it has this
        // target.
        if (c.alive && c.parent == kNoParent && c.targeted && c.target == id && !c.paused) return true;
    }
    return false;
}

size_t TweenManager::activeCount() const {
    size_t n = 0;
    // The list can still hold dead tweens and newly adopted children until Compact runs, so its
    // size alone would count too many.
    for (uint32_t slot : _active) n += (_cores[slot]->alive && _cores[slot]->parent == kNoParent) ? 1 : 0;
    return n;
}

}  // namespace engine
