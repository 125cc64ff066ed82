#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/CoroutineCompat.h"
#include "engine/core/Object.h"

namespace engine {

/// Awaitables for routines. Times are measured from the frame the wait starts in.
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class RoutineScheduler;

/// Weak handle of a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    bool IsNull() const { return _generation == 0; }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class RoutineScheduler;
    RoutineHandle(uint32_t slot, uint32_t generation) : _slot(slot), _generation(generation) {}
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

/// Return type of a routine: `Routine Blink() { co_await WaitForSeconds{0.5f}; ... }`.
/// Nothing runs until it is started on a host; then it runs at once up to its first wait.
class Routine {
public:
    struct promise_type {
        enum class Wait { None, Frame, Seconds, Realtime, Until, While, Child };
        Wait wait = Wait::None;
        double until = 0.0;
        int64_t frame = 0;
        std::function<bool()> condition;
        RoutineHandle child;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        coro::suspend_always await_transform(const WaitForSeconds& w);
        coro::suspend_always await_transform(const WaitForSecondsRealtime& w);
        coro::suspend_always await_transform(const NextFrame&);
        coro::suspend_always await_transform(WaitUntil&& w);
        coro::suspend_always await_transform(WaitWhile&& w);
        coro::suspend_always await_transform(RoutineHandle h);
        // Awaitables are taken by reference: g++ 12 destroys a by-value temporary awaitable twice.
        /// Starts a nested routine on the same host and waits for it to end.
        coro::suspend_always await_transform(Routine&& nested);

        ObjectId host;  // set by the scheduler

        /// Frames come from kept blocks of a few sizes, so a routine or timer started during play
        /// reuses a finished one's memory instead of allocating.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = other._handle;
            other._handle = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : _handle(h) {}
    Handle Release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }
    Handle _handle;
};

/// Runs routines once per frame, after Update. A stopped routine never resumes; a routine
/// whose host object is gone ends without resuming.
class RoutineScheduler {
public:
    ~RoutineScheduler();

    /// Starts `routine` hosted by `host` (null host: lives until stopped or finished).
    RoutineHandle Start(Routine routine, ObjectId host = {});
    void Stop(const RoutineHandle& handle);
    void StopAll(ObjectId host);
    void StopEverything();
    bool IsRunning(const RoutineHandle& handle) const;
    size_t runningCount() const;

    /// Frame hook: resumes every routine whose wait is over.
    void Tick();

private:
    struct Entry {
        Routine::Handle handle;
        ObjectId host;
        uint32_t generation = 0;
        bool live = false;
    };
    bool IsDue(Routine::promise_type& p) const;
    void Finish(uint32_t slot);

    std::vector<Entry> _entries;
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _order;  // resume order (start order)
    int64_t _running = -1;         // slot being resumed now
    bool _orderDirty = false;
};

}  // namespace engine
