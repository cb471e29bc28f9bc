// The audio one fuzz input may run. Under the sanitizers the engine runs about
// two million frames a second, so the frames an input runs set how many inputs
// a second a target tries. Most inputs are short: short runs and few frames in
// all. An input the target marks long (one in 64 random inputs) may run the
// target's longest runs and budget, so that long blocks, and what only many
// frames reach, stay reachable.
#pragma once

#include <cstdint>

#include "FuzzBytes.h"

namespace fuzz {

// A length in [0, longest] from two input bytes, growing with the cube of
// their value: most lengths are short, and every length stays reachable while
// longest is below 21,845 (the steps at the top stay under one).
inline std::uint32_t cubicLength(std::uint16_t raw, std::uint32_t longest) {
    const std::uint64_t x = raw;
    return static_cast<std::uint32_t>((x * x * x * (longest + 1u)) >> 48);
}

struct AudioLimits {
    std::uint32_t longestRun;
    std::uint32_t frames;
};

class FrameBudget {
public:
    // The head byte that marks an input long.
    static bool marksLong(std::uint8_t head) { return head >= 0xFC; }

    FrameBudget(bool isLong, AudioLimits shortInput, AudioLimits longInput)
        : limits(isLong ? longInput : shortInput), left(limits.frames) {}
    explicit FrameBudget(AudioLimits every) : FrameBudget(false, every, every) {}

    // A run length in [0, longestRun] read off the input.
    std::uint32_t length(FuzzBytes& in) const { return cubicLength(in.value<std::uint16_t>(), limits.longestRun); }

    // Takes n frames from what is left; false, taking none, when they do not fit.
    bool spend(std::uint32_t n) {
        if (n > left) return false;
        left -= n;
        return true;
    }

private:
    AudioLimits limits;
    std::uint32_t left;
};

}  // namespace fuzz
