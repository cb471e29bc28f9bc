// Watches one thread for calls that have no place on an audio thread: heap
// allocation and release (malloc and its family, operator new and delete) and
// blocking synchronisation (mutexes, read-write locks, spin locks, semaphores,
// condition variables).
//
// The test program defines these functions itself and exports them, so the
// plug-in loaded with dlopen binds to them as well; each forwards to the C
// library. Only calls made by the watching thread between watch() and
// counts() are counted. Not available under AddressSanitizer or
// ThreadSanitizer, which own these functions themselves.
#pragma once

#include <cstdint>

namespace reliability {

struct RealtimeCounts {
    std::int64_t allocations = 0;
    std::int64_t releases = 0;
    std::int64_t locks = 0;
};

bool realtimeGuardAvailable();

// Starts counting on the calling thread, from zero.
void watch();
// Stops counting on the calling thread and returns what it saw.
RealtimeCounts counts();

}  // namespace reliability
