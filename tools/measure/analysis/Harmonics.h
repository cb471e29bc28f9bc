// Harmonic distortion of a steady tone: the fundamental and its harmonics read
// from one spectrum.
#pragma once

#include <cstddef>
#include <vector>

namespace measure {

struct HarmonicReading {
    double fundamental = 0.0;       // peak amplitude of the fundamental
    std::vector<double> harmonics;  // peak amplitude of harmonic k at index k (0 and 1 unused)

    // Total harmonic distortion, sqrt(sum of harmonic powers) / fundamental.
    double thd() const;
    // The third harmonic relative to the fundamental (the "k3" of tape machine data sheets).
    double third() const;
};

// Reads harmonics 2 .. highestHarmonic of `fundamentalHz` (those below the
// Nyquist frequency) from `count` samples, a power of two.
HarmonicReading measureHarmonics(const float* samples, std::size_t count, double sampleRate,
                                 double fundamentalHz, int highestHarmonic = 9);

// Half-width of the band that holds harmonic k of f0: wide enough for the
// sidebands that tape flutter puts around it (the deviation grows with k).
double harmonicBandHalfWidth(int k, double fundamentalHz);

}  // namespace measure
