// Test signals a hostile host might send, chosen by one byte: silence, tones,
// noise, DC, full-scale squares, +40 dBFS, denormals, and non-finite values
// (NaN, +inf, -inf) alone or scattered through music.
#pragma once

#include <cstdint>
#include <vector>

namespace fuzz {

enum class SignalKind : std::uint8_t {
    Silence,
    NegativeZero,
    Sine,
    Noise,
    Dc,
    Square,
    Loud,       // +40 dBFS sine
    Denormal,   // noise in the denormal range
    NaN,
    PlusInf,
    MinusInf,
    Sprinkled,  // music with a non-finite sample here and there
    Huge,       // near the largest float
    Count
};

// Fills both channels with n samples of the kind; `seed` varies the details.
void fillSignal(SignalKind kind, std::uint32_t seed, std::size_t n, std::vector<float>& left,
                std::vector<float>& right);

}  // namespace fuzz
