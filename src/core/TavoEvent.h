#pragma once
#include "engine/core/Delegate.h"

namespace Helpers::Utils::TavoEvents {

/// A multicast event with persistent handlers and handlers for the next invocation only.
/// Persistent handlers always run before one-shot ones. `TavoEvent<>` takes no arguments.
template <typename... Args>
class TavoEvent {
public:
    using Handler = engine::Delegate<Args...>;

    /// Adding through this subscribes a handler persistently, at most once.
    class SubscribeOnceHandler {
    public:
        explicit SubscribeOnceHandler(TavoEvent* owner) : _event(owner) {}
        SubscribeOnceHandler& operator+=(const Handler& handler) {
            _event->_action -= handler;
            _event->_action += handler;
            return *this;
        }

    private:
        TavoEvent* _event;
    };

    /// Adding through this queues a handler for the next invocation only, at most once.
    class InvokeOnceHandler {
    public:
        explicit InvokeOnceHandler(TavoEvent* owner) : _event(owner) {}
        InvokeOnceHandler& operator+=(const Handler& handler) {
            _event->_invokeOnce -= handler;
            _event->_invokeOnce += handler;
            return *this;
        }

    private:
        TavoEvent* _event;
    };

    TavoEvent() : SubscribeOnce(this), InvokeOnce(this) {}
    // The nested handlers point back at their event, so an event never moves.
    TavoEvent(const TavoEvent&) = delete;
    TavoEvent& operator=(const TavoEvent&) = delete;

    /// Appends a persistent handler; the same handler may be added more than once.
    TavoEvent& operator+=(const Handler& handler) {
        _action += handler;
        return *this;
    }
    /// Removes one occurrence (the last added) from the persistent and the one-shot lists.
    TavoEvent& operator-=(const Handler& handler) {
        _action -= handler;
        _invokeOnce -= handler;
        return *this;
    }

    /// Runs the persistent handlers, then the one-shot handlers, then forgets the one-shots.
    void SafeInvoke(Args... args) {
        if (!_action.empty()) _action.Invoke(args...);
        if (!_invokeOnce.empty()) _invokeOnce.Invoke(args...);
        _invokeOnce.Clear();
    }

private:
    engine::Multicast<Args...> _action;
    engine::Multicast<Args...> _invokeOnce;

public:
    SubscribeOnceHandler SubscribeOnce;
    InvokeOnceHandler InvokeOnce;
};

}  // namespace Helpers::Utils::TavoEvents
