#pragma once
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
template <typename T>
struct IsStdFunction : std::false_type {};
template <typename S>
struct IsStdFunction<std::function<S>> : std::true_type {};
}  // namespace detail

template <typename Signature, std::size_t Capacity = 48>
class InlineFunction;

/// A move-only callable kept in a fixed buffer inside the object, so storing one never touches the
/// heap. A callable larger than `Capacity` bytes is refused at compile time; `Fits<F>` tells ahead.
template <typename R, typename... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    template <typename F>
    static constexpr bool Fits = sizeof(std::decay_t<F>) <= Capacity &&
                                 alignof(std::decay_t<F>) <= alignof(std::max_align_t) &&
                                 std::is_nothrow_move_constructible_v<std::decay_t<F>>;

    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}
    template <typename F>
    requires(std::is_invocable_r_v<R, std::decay_t<F>&, Args...> &&
             !std::is_same_v<std::decay_t<F>, InlineFunction>) InlineFunction(F&& f) {
        using T = std::decay_t<F>;
        static_assert(sizeof(T) <= Capacity,
                      "this callable's capture is larger than the InlineFunction buffer: capture a Ref or "
                      "an index instead of whole objects, or give the slot a larger Capacity");
        static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned captures are not supported");
        static_assert(std::is_nothrow_move_constructible_v<T>, "the capture must be nothrow-movable");
        if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T> ||
                      detail::IsStdFunction<T>::value) {
            if (!f) return;  // an empty function or null pointer stays an empty slot
        }
        ::new (static_cast<void*>(_buffer)) T(std::forward<F>(f));
        _ops = &kOps<T>;
    }
    InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    R operator()(Args... args) { return _ops->invoke(_buffer, std::forward<Args>(args)...); }
    explicit operator bool() const noexcept { return _ops != nullptr; }
    void Reset() noexcept {
        if (_ops) {
            _ops->destroy(_buffer);
            _ops = nullptr;
        }
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*move)(void* to, void* from) noexcept;  // move-constructs at `to` and destroys `from`
        void (*destroy)(void*) noexcept;
    };
    template <typename T>
    static constexpr Ops kOps{[](void* self, Args&&... args) -> R {
                                  return std::invoke(*static_cast<T*>(self), std::forward<Args>(args)...);
                              },
                              [](void* to, void* from) noexcept {
                                  ::new (to) T(std::move(*static_cast<T*>(from)));
                                  static_cast<T*>(from)->~T();
                              },
                              [](void* self) noexcept { static_cast<T*>(self)->~T(); }};

    void TakeFrom(InlineFunction& other) noexcept {
        if (!other._ops) return;
        other._ops->move(_buffer, other._buffer);
        _ops = other._ops;
        other._ops = nullptr;
    }

    alignas(std::max_align_t) unsigned char _buffer[Capacity];
    const Ops* _ops = nullptr;
};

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
        Own().push_back(std::move(handler));
        return *this;
    }
    /// Removes the last-added occurrence of `handler`; does nothing when it is absent.
    Multicast& operator-=(const Handler& handler) {
        if (!_list) return *this;
        for (size_t i = _list->size(); i-- > 0;) {
            if ((*_list)[i] == handler) {
                // A last handler removing itself (a one-shot) empties the list without a copy.
                if (_list->size() == 1) {
                    _list.reset();
                    break;
                }
                std::vector<Handler>& list = Own();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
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
    /// The list to change: ours alone is changed in place; one an invocation (or a copy of this
    /// multicast) still holds is copied first, so what that holder sees never changes.
    std::vector<Handler>& Own() {
        if (!_list)
            _list = std::make_shared<std::vector<Handler>>();
        else if (_list.use_count() > 1)
            _list = std::make_shared<std::vector<Handler>>(*_list);
        return *_list;
    }

    std::shared_ptr<std::vector<Handler>> _list;
};

}  // namespace engine
