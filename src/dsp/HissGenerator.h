#pragma once

#include <cstdint>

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

// A stretch of frames that share one gain per channel.
struct HissStretch {
    float gain[2];
    int count;
};

// Writes the frames of `stretches` one after the other, interleaved left and
// right, into out: the coloured noise times each stretch's gain per channel.
// The gain scales the section's input side, so a new gain takes over within
// two samples. A call of its own rather than inlined into the tape path's
// loop, whose registers are better left to it.
void generateHiss(const HissColour& colour, HissNoise& noise, const HissStretch* stretches, int stretchCount,
                  float* out);

#if defined(__arm__) && defined(__GNUC__) && !defined(__aarch64__)
// The same in NEON registers, for the 32-bit ARM build's NEON form (whose
// baseline is VFP only, where the pairs are two scalars). NEON's conversion
// and arithmetic give the VFP unit's bits while the flush-to-zero bit is set,
// as it is whenever the NEON form runs. Call only where NEON is present.
void generateHissNeon(const HissColour& colour, HissNoise& noise, const HissStretch* stretches, int stretchCount,
                      float* out);
#endif
