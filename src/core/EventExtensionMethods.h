#pragma once
#include <functional>
#include <utility>

#include "engine/core/Delegate.h"

namespace Helpers::Utils {

/// Null-safe raising of the game's callbacks: an empty callback does nothing.
template <typename... Params, typename... Args>
void SafeInvoke(const engine::Multicast<Params...>& callback, Args&&... args) {
    if (!callback.empty()) callback.Invoke(std::forward<Args>(args)...);
}

template <typename R, typename... Params, typename... Args>
void SafeInvoke(const std::function<R(Params...)>& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

template <typename... Params, typename... Args>
void SafeInvoke(const engine::Delegate<Params...>& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

/// Disposes when not null.
template <typename T>
void SafeDispose(T* disposable) {
    if (disposable) disposable->Dispose();
}

/// Calls `action(source)` and hands `source` back, for building things in one expression.
template <typename T, typename F>
T& Chain(T& source, F&& action) {
    action(source);
    return source;
}

}  // namespace Helpers::Utils
