#pragma once
#include <future>
#include <type_traits>
#include <utility>

namespace engine {

/// False in a browser build without threads: work meant for a worker is done at once there, in
/// the same order.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

/// Starts `work` on a worker, or does it at once where there are no threads; either way the
/// future holds its result.
template <typename F>
std::future<std::invoke_result_t<F>> RunAhead(F work) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    std::promise<std::invoke_result_t<F>> now;
    now.set_value(work());
    return now.get_future();
#else
    return std::async(std::launch::async, std::move(work));
#endif
}

}  // namespace engine
