// The header of a WAV file whose length is known before its samples are
// written: a pipe cannot go back to fill the sizes in at the end, as a file
// writer otherwise does, so they are written first and the samples follow raw.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// format is libsndfile's SF_FORMAT_WAV or SF_FORMAT_WAVEX (the extensible form)
// with SF_FORMAT_PCM_U8, _16, _24, _32, _FLOAT or _DOUBLE; nullopt for any other.
// Sizes beyond what RIFF can state are given as its largest.
std::optional<std::vector<std::uint8_t>> wavStreamHeader(int format, int channels, int sampleRate,
                                                         std::int64_t frames);
