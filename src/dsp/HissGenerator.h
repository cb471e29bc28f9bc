#pragma once

#include <cstdint>
#include <cstring>

// Tape hiss for both channels: white noise from one generator per channel,
// coloured by a machine's two first-order shelves, a low one and a high one,
// run together as one second-order section in float.
//
// Both channels move side by side in a pair of lanes (a 64-bit NEON register
// on ARM, the low half of an SSE register on x86_64, two scalars on a VFP-only
// processor); each lane does the plain IEEE operations of scalar code, so
// every form gives the same bits. A frame costs about fifteen operations: a
// linear congruential step per channel, whose top bits, converted to float
// as a signed whole number, are the noise (the short-period low bits round
// away), and the section.
//
// Coefficients (HissColour) are designed once per model and rate; the state
// (HissNoise) is cleared by reset; generateHiss is the per-sample step.

// Two first-order shelves as one section, y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2,
// for white noise of unit variance: the generator's scale is in the b's.
struct HissColour {
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

// lowGainDb below lowFreq and highGainDb above highFreq, each shelf half way
// (in dB) at its corner; 0 dB elsewhere. Frequencies in Hz, below rate / 2.
HissColour designHissColour(double lowFreq, double lowGainDb, double highFreq, double highGainDb, double rate);

// The colour's gain at a frequency (for tests and measurements).
double hissColourMagnitude(const HissColour& colour, double freq, double rate);

struct HissNoise {
    std::uint32_t draw[2];  // generator state per channel
    float s1[2], s2[2];     // transposed direct form state per channel

    HissNoise() { reset(); }
    void reset()
    {
        draw[0] = 0x9e3779b9u;
        draw[1] = 0x7f4a7c15u;
        s1[0] = s1[1] = s2[0] = s2[1] = 0.0f;
    }
};

// Writes `count` frames of hiss, interleaved left and right, into
// out[0 .. 2 * count - 1]: the coloured noise times each channel's gain. The
// gain scales the section's input side, so a new gain from one call to the
// next takes over within two samples. Inline, so that each compiled form of
// the tape path's loop runs it in its own registers.
inline void generateHiss(const HissColour& colour, HissNoise& noise, const float* gain, float* out, int count)
{
    typedef float Lanes __attribute__((vector_size(8)));
    typedef std::int32_t Whole __attribute__((vector_size(8)));
    typedef std::uint32_t Draws __attribute__((vector_size(8)));

    Draws draw = {noise.draw[0], noise.draw[1]};
    Lanes s1 = {noise.s1[0], noise.s1[1]};
    Lanes s2 = {noise.s2[0], noise.s2[1]};
    const Lanes g = {gain[0], gain[1]};
    const Lanes b0 = colour.b0 * g, b1 = colour.b1 * g, b2 = colour.b2 * g;
    const Lanes a1 = {colour.a1, colour.a1}, a2 = {colour.a2, colour.a2};
#pragma GCC unroll 4
    for (int i = 0; i < count; ++i) {
        draw = draw * 1664525u + 1013904223u;
        const Lanes x = __builtin_convertvector((Whole)draw, Lanes);
        const Lanes y = b0 * x + s1;
        s1 = (b1 * x - a1 * y) + s2;
        s2 = b2 * x - a2 * y;
        std::memcpy(out + 2 * i, &y, sizeof y);
    }
    noise.draw[0] = draw[0];
    noise.draw[1] = draw[1];
    noise.s1[0] = s1[0];
    noise.s1[1] = s1[1];
    noise.s2[0] = s2[0];
    noise.s2[1] = s2[1];
}
