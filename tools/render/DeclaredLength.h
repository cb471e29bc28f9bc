// The length a WAV or AIFF file's header announces.
//
// libsndfile trims a cut-short WAV or AIFF file to the samples that are there
// and says nothing, so the header is read again here to tell a short recording
// from a damaged one.
#pragma once

#include <cstdint>
#include <optional>

// Frames the header of the regular file open as `fd` announces, read with
// pread() so that the descriptor's position is left to libsndfile; nullopt for
// other containers, for a length left open (a WAV file streamed through a pipe
// states 0 or the largest size), and for a header that cannot be read
// (libsndfile has judged it already).
std::optional<std::int64_t> declaredFrames(int fd, int format);

// True when `frames` of this format and channel count are the stand-in that a
// writer into a pipe puts in a header it can never go back to, not a length it
// knew: none, sox's floor(0x7F000000 / frame size), or 2 GB and more of samples.
bool isStandInLength(std::int64_t frames, int channels, int format);
