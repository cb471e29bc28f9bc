// Text answers of the dispatcher: copied into the host's buffer up to a limit.
#pragma once

#include <cstddef>

namespace kesto::vst {

// Copies text up to its first NUL or limit characters, whichever comes first,
// and always ends the copy with a NUL: at most limit + 1 bytes are written.
// A null text writes an empty string; a null destination writes nothing.
void copyText(char* destination, const char* text, std::size_t limit);

}  // namespace kesto::vst
