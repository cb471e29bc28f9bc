// The hidden temporary outputs that exist right now, kept where a signal
// handler can reach them: a crash or a second Ctrl-C removes them at once,
// without the unwinding that removes them otherwise.
#pragma once

#include <string>

// Remembers a path until forgotten; two at a time (the audio and a preset).
// A third is not remembered and is left to the unwinding alone.
void rememberTemporaryFile(const std::string& path) noexcept;
void forgetTemporaryFile(const std::string& path) noexcept;

// Removes every remembered file. Async-signal-safe: only unlink() is called.
void removeTemporaryFilesNow();
