#include "TemporaryFiles.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

struct Slot {
    // Set after the path is complete and cleared before it changes, so a handler
    // never reads a half-written name.
    std::atomic<bool> inUse{false};
    char path[PATH_MAX] = {};
};

Slot slots[2];

}  // namespace

void rememberTemporaryFile(const std::string& path) noexcept {
    if (path.size() >= PATH_MAX) return;  // mkstemp cannot have made it
    for (Slot& slot : slots) {
        if (slot.inUse.load(std::memory_order_acquire)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.inUse.store(true, std::memory_order_release);
        return;
    }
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
