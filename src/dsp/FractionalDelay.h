#pragma once

#include <cstdint>

#include "dsp/lanes/Float4.h"

// Reads a 1024-sample delay line at a fractional position with a 16-tap,
// 256-phase windowed sinc (low-pass at 0.98 of Nyquist, Kaiser beta 4 over
// +-8 samples, every row normalised to unity gain at DC).

inline constexpr int kDelayLineLength = 1024;  // a power of two: positions wrap with a mask
inline constexpr int kDelayLineMask = kDelayLineLength - 1;
inline constexpr int kInterpPhases = 256;
inline constexpr int kInterpTaps = 16;
inline constexpr int kInterpTapsBefore = 7;  // the row reads t - 7 .. t + 8

using InterpTable = float[kInterpPhases][kInterpTaps];
using DelayLine = float[kDelayLineLength];

void buildInterpTable(InterpTable& table);

// Where a read at position P lands: the first line index of the 16 taps and the
// table row. Computed once per sample and shared by both channels.
struct FractionalDelayTap {
    int start;  // (floor(P) - 7) mod 1024, or one later when the phase rounds up to 256
    int row;    // 0..255
};

inline FractionalDelayTap locatedTap(std::int32_t floor, std::int32_t row)
{
    // A phase that rounds up to 256 is phase 0 of the next sample.
    if (row == kInterpPhases)
        return {(floor + 1 - kInterpTapsBefore) & kDelayLineMask, 0};
    return {(floor - kInterpTapsBefore) & kDelayLineMask, row};
}

inline FractionalDelayTap locateFractionalDelay(float position)
{
    // floor without a library call: truncation is floor for P >= 0, one too
    // high for a negative P with a fraction.
    int t = static_cast<int>(position);
    if (static_cast<float>(t) > position)
        --t;
    return locatedTap(t, static_cast<int>((position - static_cast<float>(t)) * 256.0f + 0.5f));
}

// Four reads located at once, each lane with the operations of the single form.
// Lanes: Float4 or another type with its interface.
template <class Lanes = Float4>
inline void locateFractionalDelays(Lanes position, FractionalDelayTap* taps)
{
    std::int32_t floor[4], row[4];
    const Lanes floored = position.floor(floor);
    ((position - floored) * Lanes::both(256.0f) + Lanes::both(0.5f)).truncate(row);
    for (int k = 0; k < 4; ++k)
        taps[k] = locatedTap(floor[k], row[k]);
}

// The four partial sums acc0..acc3 of the 16 products p[j] = weight[j] *
// line[start + j], added as a tree, the same as the half-band sums:
// acc[j] = (p[j] + p[j+4]) + (p[j+8] + p[j+12]); sumTree of the result,
// (acc0 + acc1) + (acc2 + acc3), is the read.
template <class Lanes = Float4>
inline Lanes fractionalDelayPartialSums(const InterpTable& table, const DelayLine& line, FractionalDelayTap tap)
{
    const float* weights = table[tap.row];
    const float* taps = line + tap.start;
    float wrapped[kInterpTaps];
    if (tap.start > kDelayLineLength - kInterpTaps) {
        // 15 reads in 1024 run past the end of the line and continue at its start.
        for (int j = 0; j < kInterpTaps; ++j)
            wrapped[j] = line[(tap.start + j) & kDelayLineMask];
        taps = wrapped;
    }
    // Lane j of product(m) is the term 4m + j.
    const auto product = [weights, taps](int m) { return Lanes::load(weights + 4 * m) * Lanes::load(taps + 4 * m); };
    return (product(0) + product(1)) + (product(2) + product(3));
}

inline float readFractionalDelay(const InterpTable& table, const DelayLine& line, FractionalDelayTap tap)
{
    return sumTree(fractionalDelayPartialSums(table, line, tap));
}
