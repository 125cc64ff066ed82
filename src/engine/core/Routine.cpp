/*
 * Runs coroutines that pause on time, frames, conditions or other routines. Each await_transform
 * records in the promise what to wait for and the current frame; Tick later checks this through
 * IsDue and resumes the routine. Entries are addressed by slot and generation, so an old handle
 * does not match a reused slot. Stopping marks an entry dead at once, while its slot is released
 * only in the sweep at the end of Tick or by StopEverything. Frame memory is recycled through a
 * cache of size classes.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MINTLINE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define MINTLINE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define MINTLINE_POISON(p, n) ((void)(p), (void)(n))
#define MINTLINE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

using Promise = Routine::promise_type;

namespace {
// Finished frames by size, in steps of 64 bytes up to 1 KiB; larger frames are rare and go to
// the heap each time. The cache is never torn down, so a frame freed during exit still finds it.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 16;
struct FrameCache {
    std::mutex mutex;  // routines run on the main thread; the lock only keeps a stray thread safe
    std::array<std::vector<void*>, kFrameClasses> free;
};
FrameCache& Frames() {
    static FrameCache* cache = new FrameCache;
    return *cache;
}
// Sizes 1 to 64 give class 0, 65 gives 1 and 1024 gives 15; 1025 gives 16, which is past the
// cache.
std::size_t FrameClass(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kFrameStep;
}
}  // namespace

void* Promise::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    FrameCache& cache = Frames();
    {
        std::lock_guard lock(cache.mutex);
        auto& list = cache.free[c];
        if (!list.empty()) {
            void* frame = list.back();
            list.pop_back();
            MINTLINE_UNPOISON(frame, (c + 1) * kFrameStep);
            return frame;
        }
    }
    // Rounded up to the full class size so the block can later serve any frame of its class: 200
    // bytes fall in class 3 and take 256.
    return ::operator new((c + 1) * kFrameStep);
}

// `size` must match the one given to operator new, as it alone decides whether the block belongs
// to the cache and in which list.
void Promise::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    FrameCache& cache = Frames();
    std::lock_guard lock(cache.mutex);
    // push_back can run out of memory, and an exception leaving a noexcept function would end the
    // program, so the block goes back to the heap instead.
    try {
        cache.free[c].push_back(frame);
        // A kept frame still trips the address checker if a finished routine is touched.
        MINTLINE_POISON(frame, (c + 1) * kFrameStep);
    } catch (...) {
        ::operator delete(frame);
    }
}

// Rethrows to learn the exception's type. It is logged and not passed on, so the coroutine goes to
// its final suspend point and the other routines carry on.
void Promise::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

coro::suspend_always Promise::await_transform(const WaitForSeconds& w) {
    auto& t = Runtime::Get().time();
    wait = Wait::Seconds;
    // At time 2.0 a wait of 0.5 gives 2.5, and the routine resumes in the first later frame whose
    // time has reached that.
    until = t.time + w.seconds;
    frame = t.frameCount;
    return {};
}

coro::suspend_always Promise::await_transform(const WaitForSecondsRealtime& w) {
    auto& t = Runtime::Get().time();
    wait = Wait::Realtime;
    until = t.unscaledTime + w.seconds;
    frame = t.frameCount;
    return {};
}

coro::suspend_always Promise::await_transform(const NextFrame&) {
    wait = Wait::Frame;
    frame = Runtime::Get().time().frameCount;
    return {};
}

coro::suspend_always Promise::await_transform(WaitUntil&& w) {
    wait = Wait::Until;
    condition = std::move(w.condition);
    frame = Runtime::Get().time().frameCount;
    return {};
}

coro::suspend_always Promise::await_transform(WaitWhile&& w) {
    wait = Wait::While;
    condition = std::move(w.condition);
    frame = Runtime::Get().time().frameCount;
    return {};
}

// A null or finished handle does not block: IsRunning is false for it, so the wait is over in the
// next frame.
coro::suspend_always Promise::await_transform(RoutineHandle h) {
    wait = Wait::Child;
    child = h;
    frame = Runtime::Get().time().frameCount;
    return {};
}

// The nested routine runs up to its first wait before the outer one suspends. It shares the host,
// so StopAll on that host ends both. It also comes later in `_order`: if it finishes in frame 12,
// the outer one has already been checked and resumes in 13.
coro::suspend_always Promise::await_transform(Routine&& nested) {
    return await_transform(Runtime::Get().routines().Start(std::move(nested), host));
}

bool RoutineHandle::IsRunning() const {
    auto* rt = Runtime::TryGet();
    return rt && rt->routines().IsRunning(*this);
}

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

// An empty routine gives a null handle. Otherwise the entry is filled in completely before the
// first resume, because the routine may start or stop others, or itself, during that run.
RoutineHandle RoutineScheduler::Start(Routine routine, ObjectId host) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<uint32_t>(_entries.size());
        _entries.push_back({});
    }
    Entry& e = _entries[slot];
    e.handle = h;
    e.host = host;
    if (++e.generation == 0) e.generation = 1;
    e.live = true;
    h.promise().host = host;
    RoutineHandle handle(slot, e.generation);
    _order.push_back(slot);

    // Runs synchronously up to the first wait, as callers expect.
    int64_t outer = _running;
    // Starts can nest, so the outer slot is kept and put back afterwards.
    _running = slot;
    h.resume();
    _running = outer;
    // Indexed again, not through `e`, as a nested Start may have reallocated `_entries`. A routine
    // that stopped itself is already dead here, and its frame waits for the sweep in Tick.
    if (_entries[slot].live && h.done()) Finish(slot);
    return handle;
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
    if (handle.IsNull() || handle._slot >= _entries.size()) return false;
    const Entry& e = _entries[handle._slot];
    return e.live && e.generation == handle._generation;
}

// Repeated calls do nothing. The slot stays in `_order` and out of `_free` until the sweep, so
// loops over `_order` can call this.
void RoutineScheduler::Finish(uint32_t slot) {
    Entry& e = _entries[slot];
    if (!e.live) return;
    e.live = false;
    Routine::Handle h = e.handle;
    e.handle = {};
    // Copied now because the promise lives in the frame that is destroyed below.
    RoutineHandle child = h.promise().child;
    // A routine stopped while it waits on a nested one takes the nested one with it.
    bool stopChild = !h.done() && h.promise().wait == Promise::Wait::Child;
    // The frame being resumed right now is destroyed by Tick once it suspends.
    if (static_cast<int64_t>(slot) != _running)
        h.destroy();
    else
        e.handle = h;
    _orderDirty = true;
    if (stopChild) Stop(child);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (IsRunning(handle)) Finish(handle._slot);
}

void RoutineScheduler::StopAll(ObjectId host) {
    if (host.IsNull()) return;
    for (uint32_t slot : _order)
        if (_entries[slot].live && _entries[slot].host == host) Finish(slot);
}

void RoutineScheduler::StopEverything() {
    // Finish skips dead entries, so a nested routine already stopped along with its outer one is
    // not handled twice.
    for (uint32_t slot = 0; slot < _entries.size(); ++slot) Finish(slot);
    for (auto& e : _entries)
        if (e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    _order.clear();
    _free.clear();
    // Entries are kept and only their slots freed, so generations carry on and old handles stay
    // dead.
    for (uint32_t slot = 0; slot < _entries.size(); ++slot) _free.push_back(slot);
}

size_t RoutineScheduler::runningCount() const {
    size_t n = 0;
    for (auto& e : _entries) n += e.live ? 1 : 0;
    return n;
}

bool RoutineScheduler::IsDue(Promise& p) const {
    const auto& t = Runtime::Get().time();
    // Even a wait of zero seconds begun in frame 10 resumes in frame 11 at the earliest.
    if (t.frameCount <= p.frame) return false;  // never in the frame the wait began
    switch (p.wait) {
        case Promise::Wait::Seconds:
            return t.time >= p.until;
        case Promise::Wait::Realtime:
            return t.unscaledTime >= p.until;
        case Promise::Wait::Until:
            // An empty condition counts as met, here and for While, so it cannot block forever.
            return !p.condition || p.condition();
        case Promise::Wait::While:
            return !p.condition || !p.condition();
        case Promise::Wait::Child:
            return !IsRunning(p.child);
        default:
            return true;
    }
}

void RoutineScheduler::Tick() {
    // Routines started during this pass land beyond `count`; they have already run to their first
    // wait and are first checked in the next Tick.
    size_t count = _order.size();
    for (size_t i = 0; i < count; ++i) {
        uint32_t slot = _order[i];
        Entry& e = _entries[slot];
        if (!e.live) continue;
        // The host is gone, so the routine is ended without being resumed.
        if (!e.host.IsNull() && !ObjectRegistry::Lookup(e.host)) {
            Finish(slot);
            continue;
        }
        Routine::Handle h = e.handle;
        if (!IsDue(h.promise())) continue;
        // Releases whatever the condition captured before the routine moves on.
        h.promise().condition = nullptr;
        _running = slot;
        h.resume();
        // Reset before Finish below, which would otherwise keep the frame as still running.
        _running = -1;
        Entry& after = _entries[slot];  // Start() inside the routine may have grown the table
        // The routine was stopped during its own resume. Finish left the handle behind, and only
        // now that it has suspended can the frame be destroyed.
        if (!after.live) {
            if (after.handle) {
                after.handle.destroy();
                after.handle = {};
            }
        } else if (h.done()) {
            Finish(slot);
        }
    }
    if (_orderDirty) {
        // remove_if keeps the order of the remaining routines.
        auto keep = std::remove_if(_order.begin(), _order.end(), [this](uint32_t slot) {
            Entry& e = _entries[slot];
            if (e.live) return false;
            if (e.handle) {
                e.handle.destroy();
                e.handle = {};
            }
            // Freed only as it leaves `_order`; a slot reused earlier would be listed twice and
            // ticked twice a frame.
            _free.push_back(slot);
            return true;
        });
        _order.erase(keep, _order.end());
        _orderDirty = false;
    }
}

}  // namespace engine
