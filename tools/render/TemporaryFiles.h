// The hidden temporary outputs that exist right now, kept where a signal
// handler can reach them: a crash or a second Ctrl-C removes them at once,
// without the unwinding that removes them otherwise.
#pragma once

#include <string>

// Remembers a path until forgotten; at most two at a time (the audio and a preset).
void rememberTemporaryFile(const std::string& path);
void forgetTemporaryFile(const std::string& path);

// Removes every remembered file. Async-signal-safe: only unlink() is called.
void removeTemporaryFilesNow();
