// The hidden temporary outputs that exist right now, kept where a signal
// handler can reach them: a crash or a second Ctrl-C removes them at once,
// without the unwinding that removes them otherwise.
#pragma once

#include <string>

// Creates a file from a mkstemp() pattern ("name.XXXXXX", completed in place)
// and remembers it until forgotten, with every signal held in between: a
// handler never finds the file made but its name not yet known. Returns the
// open descriptor, or -1 with errno set.
// Two files are remembered at a time (the audio and a preset); a third is left
// to the unwinding alone.
int createTemporaryFile(std::string& pattern) noexcept;
void forgetTemporaryFile(const std::string& path) noexcept;

// Removes every remembered file. Async-signal-safe: only unlink() is called.
void removeTemporaryFilesNow();
