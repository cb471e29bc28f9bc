// Counts every heap allocation the test program (and the plug-in it loads)
// makes, by replacing malloc and its family with counting wrappers around the C
// library's own allocator. Not available under AddressSanitizer, which owns
// malloc itself.
#pragma once

#include <cstdint>

namespace enginetest {

// False when the counting replacements are compiled out.
bool allocationCountingAvailable();
// Allocations (malloc, calloc, realloc, aligned forms, operator new) so far.
std::int64_t allocationCount();

}  // namespace enginetest
