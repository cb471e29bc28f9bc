// The noise a tape machine adds while it carries a signal (a machine hisses
// only then): a 1 kHz tone at -20 dBFS, and the level of everything from 20 Hz
// to 20 kHz outside the skirts of the tone and its harmonics.
#pragma once

#include <cstddef>

#include "bench/Device.h"

namespace measure {

struct NoiseWithToneSettings {
    double toneHz = 1000.0;
    double levelDbfs = -20.0;
    double settleSeconds = 1.0;
    double windowSeconds = 1.4;  // rounded up to a power of two of samples
};

struct NoiseWithTone {
    double toneHz = 0.0;
    double toneDbfs = 0.0;  // the tone sent
    bool added = false;  // false: nothing above what the bench reads on the test tone itself
    // Relative to the RMS of a full-scale sine.
    double noiseDbfs = 0.0;
    double aWeightedDbfs = 0.0;
    // What the bench reads on the test tone itself, the same way.
    double floorDbfs = 0.0;
    double floorAWeightedDbfs = 0.0;
};

NoiseWithTone measureNoiseWithTone(Device& device, std::size_t latencySamples,
                                   const NoiseWithToneSettings& settings = {});

}  // namespace measure
