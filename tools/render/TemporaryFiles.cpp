#include "TemporaryFiles.h"

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

struct Slot {
    // Set after the path is complete and cleared before it changes, so a handler
    // never reads a half-written name.
    std::atomic<bool> inUse{false};
    char path[PATH_MAX] = {};
};

Slot slots[2];

void remember(const char* path) noexcept {
    const std::size_t size = std::strlen(path);
    if (size >= PATH_MAX) return;  // mkstemp cannot have made it
    for (Slot& slot : slots) {
        if (slot.inUse.load(std::memory_order_acquire)) continue;
        std::memcpy(slot.path, path, size + 1);
        slot.inUse.store(true, std::memory_order_release);
        return;
    }
}

}  // namespace

int createTemporaryFile(std::string& pattern) noexcept {
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    const int fd = mkstemp(pattern.data());
    const int error = errno;
    if (fd >= 0) remember(pattern.c_str());
    // A signal that came meanwhile is delivered here, with the name known.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return fd;
}

void forgetTemporaryFile(const std::string& path) noexcept {
    for (Slot& slot : slots)
        if (slot.inUse.load(std::memory_order_acquire) && path == slot.path) {
            slot.inUse.store(false, std::memory_order_release);
            return;
        }
}

void removeTemporaryFilesNow() {
    for (Slot& slot : slots)
        if (slot.inUse.load(std::memory_order_acquire)) unlink(slot.path);
}
