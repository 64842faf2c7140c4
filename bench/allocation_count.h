#pragma once

// Counts the heap allocations a benchmark's program makes while counting is on: every malloc, calloc,
// realloc and aligned allocation of the process, whoever asks (operator new and the C++ library reach the
// heap through malloc too). The allocation functions are replaced for the whole program, so include this
// header in one unit of a program only. Under a sanitizer, whose runtime owns the allocation functions,
// nothing is counted and Counted() says so.

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVIK_BENCH_ALLOCATIONS_COUNTED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ORVIK_BENCH_ALLOCATIONS_COUNTED 0
#endif
#endif
#ifndef ORVIK_BENCH_ALLOCATIONS_COUNTED
#define ORVIK_BENCH_ALLOCATIONS_COUNTED 1
#endif

namespace benchalloc {

inline std::atomic<long> g_allocations{0};
inline std::atomic<bool> g_counting{false};

/// Whether this build counts allocations at all.
constexpr bool Counted() {
    return ORVIK_BENCH_ALLOCATIONS_COUNTED != 0;
}

/// Counts the allocations made during its lifetime, by any thread of the process.
class Counting {
public:
    Counting() {
        g_allocations = 0;
        g_counting = true;
    }
    ~Counting() { g_counting = false; }
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
    long Allocations() const { return g_allocations.load(); }
};

inline void Note() {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace benchalloc

#if ORVIK_BENCH_ALLOCATIONS_COUNTED
// The C library's own allocator, under the names it keeps for programs that wrap it.
extern "C" {
void* __libc_malloc(size_t size) __THROW;
void* __libc_calloc(size_t count, size_t size) __THROW;
void* __libc_realloc(void* p, size_t size) __THROW;
void* __libc_memalign(size_t alignment, size_t size) __THROW;

void* malloc(size_t size) __THROW {
    benchalloc::Note();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) __THROW {
    benchalloc::Note();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) __THROW {
    benchalloc::Note();
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) __THROW {
    benchalloc::Note();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) __THROW {
    benchalloc::Note();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) __THROW {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    benchalloc::Note();
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#endif
