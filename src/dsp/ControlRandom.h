#pragma once

#include <cstdint>

// The 32-bit xorshift generator behind every random value of the tape machine.
// A draw replaces the state by xorshiftNext(state) and yields the new state.

inline std::uint32_t xorshiftNext(std::uint32_t x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

inline std::uint32_t drawRandom(std::uint32_t& state)
{
    state = xorshiftNext(state);
    return state;
}

// The top 24 bits as a float in [0, 1), exactly.
inline float uniformFromDraw(std::uint32_t draw)
{
    return static_cast<float>(draw >> 8) * 5.9604644775390625e-8f;  // 2^-24
}

// Four draws summed in float, in order, centred and scaled to unit variance:
// close to normal, limited to +-2*sqrt(3).
inline float drawGauss(std::uint32_t& state)
{
    const float u1 = uniformFromDraw(drawRandom(state));
    const float u2 = uniformFromDraw(drawRandom(state));
    const float u3 = uniformFromDraw(drawRandom(state));
    const float u4 = uniformFromDraw(drawRandom(state));
    return ((((u1 + u2) + u3) + u4) - 2.0f) * 1.7320508f;
}
