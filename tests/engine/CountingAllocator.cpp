#include "CountingAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINETEST_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINETEST_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef ENGINETEST_COUNT_ALLOCATIONS
#define ENGINETEST_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<std::int64_t> allocations{0};
}

namespace enginetest {
bool allocationCountingAvailable() { return ENGINETEST_COUNT_ALLOCATIONS != 0; }
std::int64_t allocationCount() { return allocations.load(std::memory_order_relaxed); }
}  // namespace enginetest

#if ENGINETEST_COUNT_ALLOCATIONS

// glibc's own entry points; the replacements below forward to them. The plug-in,
// loaded with dlopen, binds malloc to the program's definitions (the program
// exports its symbols), so its allocations are counted too.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return 12;  // ENOMEM
    *result = p;
    return 0;
}
void free(void* pointer) { __libc_free(pointer); }
}

// operator new ends in malloc; replaced anyway so that a C++ runtime which
// allocates some other way is still counted.
void* operator new(std::size_t size) {
    void* p = malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, std::size_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t) noexcept { free(p); }

#endif
