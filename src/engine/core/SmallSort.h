#pragma once
#include <iterator>
#include <utility>

namespace engine {

/// A stable sort for the short lists a frame sorts (canvases, cameras, lights): insertion sort
/// in place, so unlike std::stable_sort it never asks the heap for a buffer.
template <typename It, typename Less>
void StableSortSmall(It first, It last, Less less) {
    for (It i = first; i != last; ++i) {
        auto value = std::move(*i);
        It j = i;
        while (j != first && less(value, *std::prev(j))) {
            *j = std::move(*std::prev(j));
            --j;
        }
        *j = std::move(value);
    }
}

}  // namespace engine
