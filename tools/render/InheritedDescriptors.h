// Descriptors named on the command line (/dev/fd/N, /proc/self/fd/N, "-") must
// be ones the caller handed over. A closed one would be taken by the first file
// the tool opens itself, and the render would then go into the tool's own
// preset or be read from its own input.
#pragma once

#include "RenderOptions.h"

// Throws RenderError (usage) for a named descriptor that is not open, or not
// open for what the tool does with it. Called before the tool opens anything,
// so that whatever is open then is the caller's.
void checkInheritedDescriptors(const RenderOptions& options);
