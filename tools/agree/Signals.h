// Test signals for the agreement check, computed with integer arithmetic and the
// basic floating-point operations only (no libm), so that every target produces
// the same input bits and any difference in the output comes from the plug-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace agree {

// One stereo signal: two channels of equal length.
struct StereoSignal {
    std::vector<float> left;
    std::vector<float> right;
};

// Uniform white noise at half scale from a fixed xorshift32 seed; the right
// channel takes every second value of the same stream.
StereoSignal whiteNoise(std::size_t frames);

// Exponential sine sweep from 20 Hz to 20 kHz over the whole length at half
// scale; the right channel is the same sweep inverted at 0.35.
StereoSignal logSweep(std::size_t frames, double sampleRate);

// Unit impulses every 4096 frames, the right channel 2048 frames behind the left.
StereoSignal impulseTrain(std::size_t frames);

StereoSignal silence(std::size_t frames);

}  // namespace agree
