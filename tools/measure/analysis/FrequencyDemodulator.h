// Quadrature demodulation of a test tone into its instantaneous frequency
// deviation and its envelope, as a flutter meter's discriminator does.
//
// The tone is mixed down with a complex oscillator at its nominal frequency,
// low-passed (8th-order Butterworth at 300 Hz, which keeps every flutter rate the
// weighting admits and removes the image at twice the carrier), and decimated to
// about 2 kHz, where the bilinear weighting filter still follows its analogue
// prototype at 200 Hz. The frequency is the phase step between successive baseband
// samples, so it needs no phase unwrapping.
#pragma once

#include <cstddef>
#include <vector>

namespace measure {

struct DemodulatedTone {
    double rate = 0.0;               // sampling rate of the two sequences below
    std::vector<double> deviation;   // (f - f0) / f0, the relative speed deviation
    std::vector<double> amplitude;   // peak amplitude of the tone
};

DemodulatedTone demodulateTone(const float* samples, std::size_t count, double sampleRate, double carrierHz);

// Decimation factor used for a sampling rate: the output rate is about 2 kHz.
std::size_t demodulatorDecimation(double sampleRate);

}  // namespace measure
