#include "RealtimeGuard.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RELIABILITY_GUARD 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RELIABILITY_GUARD 0
#endif
#endif
#ifndef RELIABILITY_GUARD
#define RELIABILITY_GUARD 1
#endif

namespace {
// Plain thread-locals of the program itself: static TLS, reachable from inside
// malloc without allocating.
thread_local bool watching = false;
thread_local reliability::RealtimeCounts seen;
}  // namespace

namespace reliability {

bool realtimeGuardAvailable() { return RELIABILITY_GUARD != 0; }

void watch() {
    seen = RealtimeCounts{};
    watching = true;
}

RealtimeCounts counts() {
    watching = false;
    return seen;
}

}  // namespace reliability

#if RELIABILITY_GUARD

namespace {
void countAllocation() {
    if (watching) ++seen.allocations;
}
void countRelease() {
    if (watching) ++seen.releases;
}
void countLock() {
    if (watching) ++seen.locks;
}

// The C library's own functions behind the replacements. Looked up before main
// (a constructor, one thread) and otherwise on first use; dlsym takes the
// loader's internal lock, never the pthread functions replaced here.
template <typename F>
F original(std::atomic<F>& slot, const char* name) {
    F f = slot.load(std::memory_order_acquire);
    if (f == nullptr) {
        f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
        slot.store(f, std::memory_order_release);
    }
    return f;
}
using MutexFn = int (*)(pthread_mutex_t*);
using TimedMutexFn = int (*)(pthread_mutex_t*, const timespec*);
using RwFn = int (*)(pthread_rwlock_t*);
using SpinFn = int (*)(pthread_spinlock_t*);
using SemFn = int (*)(sem_t*);
using CondFn = int (*)(pthread_cond_t*, pthread_mutex_t*);
using CondTimedFn = int (*)(pthread_cond_t*, pthread_mutex_t*, const timespec*);
std::atomic<MutexFn> mutexLock{nullptr};
std::atomic<MutexFn> mutexTrylock{nullptr};
std::atomic<TimedMutexFn> mutexTimedlock{nullptr};
std::atomic<RwFn> rdlock{nullptr};
std::atomic<RwFn> wrlock{nullptr};
std::atomic<SpinFn> spinLock{nullptr};
std::atomic<SemFn> semWait{nullptr};
std::atomic<CondFn> condWait{nullptr};
std::atomic<CondTimedFn> condTimedwait{nullptr};

__attribute__((constructor)) void lookUpOriginals() {
    original(mutexLock, "pthread_mutex_lock");
    original(mutexTrylock, "pthread_mutex_trylock");
    original(mutexTimedlock, "pthread_mutex_timedlock");
    original(rdlock, "pthread_rwlock_rdlock");
    original(wrlock, "pthread_rwlock_wrlock");
    original(spinLock, "pthread_spin_lock");
    original(semWait, "sem_wait");
    original(condWait, "pthread_cond_wait");
    original(condTimedwait, "pthread_cond_timedwait");
}
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size) {
    countAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    countAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
    countAllocation();
    return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    countAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    countAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    countAllocation();
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return 12;  // ENOMEM
    *result = p;
    return 0;
}
void free(void* pointer) {
    if (pointer != nullptr) countRelease();
    __libc_free(pointer);
}

int pthread_mutex_lock(pthread_mutex_t* m) {
    countLock();
    return original(mutexLock, "pthread_mutex_lock")(m);
}
int pthread_mutex_trylock(pthread_mutex_t* m) {
    countLock();
    return original(mutexTrylock, "pthread_mutex_trylock")(m);
}
int pthread_mutex_timedlock(pthread_mutex_t* m, const timespec* t) {
    countLock();
    return original(mutexTimedlock, "pthread_mutex_timedlock")(m, t);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
    countLock();
    return original(rdlock, "pthread_rwlock_rdlock")(l);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
    countLock();
    return original(wrlock, "pthread_rwlock_wrlock")(l);
}
int pthread_spin_lock(pthread_spinlock_t* l) {
    countLock();
    return original(spinLock, "pthread_spin_lock")(l);
}
int sem_wait(sem_t* s) {
    countLock();
    return original(semWait, "sem_wait")(s);
}
int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
    countLock();
    return original(condWait, "pthread_cond_wait")(c, m);
}
int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m, const timespec* t) {
    countLock();
    return original(condTimedwait, "pthread_cond_timedwait")(c, m, t);
}
}

// operator new ends in malloc; replaced anyway so that a C++ runtime which
// allocates some other way is still seen.
void* operator new(std::size_t size) {
    void* p = malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return malloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return malloc(size == 0 ? 1 : size); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, std::size_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t) noexcept { free(p); }

#endif
