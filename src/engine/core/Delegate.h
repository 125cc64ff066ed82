#pragma once
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// A callable with an identity, so that the same handler can later be removed from a Multicast.
/// Copies share the identity; two binds of the same object and member compare equal.
template <typename... Args>
class Delegate {
public:
    Delegate() = default;
    template <typename F>
    requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, Delegate>) Delegate(F&& f)
        : _fn(std::forward<F>(f)), _key{NextId(), nullptr, {}} {}

    /// Binds a member function; binding the same object and member again gives an equal delegate.
    template <typename C, typename R>
    static Delegate Bind(C* object, R (C::*method)(Args...)) {
        Delegate d;
        d._fn = [object, method](Args... args) { (object->*method)(args...); };
        d._key.object = object;
        static_assert(sizeof(method) <= sizeof(d._key.method));
        std::memcpy(d._key.method, &method, sizeof(method));
        return d;
    }

    void operator()(Args... args) const {
        if (_fn) _fn(args...);
    }
    explicit operator bool() const { return static_cast<bool>(_fn); }
    bool operator==(const Delegate& other) const {
        return _key.id == other._key.id && _key.object == other._key.object &&
               std::memcmp(_key.method, other._key.method, sizeof(_key.method)) == 0;
    }

private:
    static uint64_t NextId() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }
    struct Key {
        uint64_t id = 0;
        const void* object = nullptr;
        unsigned char method[2 * sizeof(void*)] = {};
    };
    std::function<void(Args...)> _fn;
    Key _key;
};

/// A multicast callback with the semantics of an immutable delegate list: handlers added or
/// removed while it is being invoked take effect from the next invocation.
template <typename... Args>
class Multicast {
public:
    using Handler = Delegate<Args...>;

    Multicast& operator+=(Handler handler) {
        auto next = std::make_shared<std::vector<Handler>>(_list ? *_list : std::vector<Handler>{});
        next->push_back(std::move(handler));
        _list = std::move(next);
        return *this;
    }
    /// Removes the last-added occurrence of `handler`; does nothing when it is absent.
    Multicast& operator-=(const Handler& handler) {
        if (!_list) return *this;
        for (size_t i = _list->size(); i-- > 0;) {
            if ((*_list)[i] == handler) {
                auto next = std::make_shared<std::vector<Handler>>(*_list);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                _list = next->empty() ? nullptr : std::move(next);
                break;
            }
        }
        return *this;
    }
    /// Replaces every handler with this one (single-listener wiring).
    Multicast& operator=(Handler handler) {
        Clear();
        if (handler) *this += std::move(handler);
        return *this;
    }
    Multicast& operator=(std::nullptr_t) {
        Clear();
        return *this;
    }
    void Clear() { _list.reset(); }
    bool empty() const { return !_list || _list->empty(); }
    size_t size() const { return _list ? _list->size() : 0; }
    explicit operator bool() const { return !empty(); }

    void Invoke(Args... args) const {
        auto snapshot = _list;  // keeps this invocation's list alive if a handler changes ours
        if (!snapshot) return;
        for (const Handler& h : *snapshot) h(args...);
    }

private:
    std::shared_ptr<const std::vector<Handler>> _list;
};

}  // namespace engine
