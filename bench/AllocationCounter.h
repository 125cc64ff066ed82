#pragma once
// Counts every heap allocation of the program, so a benchmark can report allocations per frame.
// Include it from exactly one source file of a benchmark program: it replaces the C allocator
// entry points (malloc, calloc, realloc, the aligned ones) and every form of global new, so
// allocations made by C libraries and by containers alike are seen.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<uint64_t> g_allocations{0};
// The calling thread's own count: a frame's figure is the main thread's, and a worker's (the save
// writer, a decoder) is reported apart instead of landing in whichever frame it overlaps.
inline thread_local uint64_t t_allocations = 0;
// Called on this thread after every counted allocation when set (the call-site tracer).
inline thread_local void (*t_onAllocation)() = nullptr;
inline uint64_t Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
inline uint64_t ThreadAllocations() {
    return t_allocations;
}
inline void CountAllocation() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
    if (t_onAllocation) t_onAllocation();
}
}  // namespace bench

// glibc's own entry points, which the replacements below forward to.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size) {
    bench::CountAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    bench::CountAllocation();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    bench::CountAllocation();
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    bench::CountAllocation();
    return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    bench::CountAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    bench::CountAllocation();
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

// The replacements pair malloc with free themselves; GCC cannot see that across inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// new goes through the counted malloc above, so it is counted once.
namespace bench::detail {
inline void* New(std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
inline void* NewAligned(std::size_t size, std::align_val_t al) {
    if (void* p = aligned_alloc(static_cast<std::size_t>(al), size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace bench::detail

void* operator new(std::size_t size) {
    return bench::detail::New(size);
}
void* operator new[](std::size_t size) {
    return bench::detail::New(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t al) {
    return bench::detail::NewAligned(size, al);
}
void* operator new[](std::size_t size, std::align_val_t al) {
    return bench::detail::NewAligned(size, al);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
