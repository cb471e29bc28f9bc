// Frequency response by stepped sines: one tone per frequency, each held until
// the device has settled, then read over a window that starts after the
// device's latency, so that only the tone's steady state is measured.
//
// Stepped sines rather than a swept sine: a tape machine's flutter smears a
// sweep's deconvolution, while a held tone's power is read whole within a band.
#pragma once

#include <cstddef>
#include <vector>

#include "bench/Device.h"

namespace measure {

struct ResponseCurve {
    double levelDbfs = 0.0;
    double gainAt1kDb = 0.0;     // output over input at 1 kHz
    std::vector<double> hz;
    std::vector<double> db;      // relative to the output at 1 kHz
};

struct SteppedToneTiming {
    double settleSeconds = 0.3;
    double windowSeconds = 0.7;  // rounded up to a power of two of samples
    std::size_t latencySamples = 0;
};

// Tones of the same amplitude one after another, each from phase 0 and
// `segment` samples long, and what the device made of them.
struct SteppedTones {
    std::vector<float> input;
    std::vector<float> output;
    std::size_t segment = 0;
    std::size_t window = 0;  // samples read of each tone
    std::size_t settle = 0;
    std::size_t latency = 0;

    // The window of tone i as sent, and as it came out after the latency.
    const float* sent(std::size_t i) const { return input.data() + i * segment + settle; }
    const float* received(std::size_t i) const { return output.data() + i * segment + settle + latency; }
};

SteppedTones playSteppedTones(Device& device, const std::vector<double>& frequencies, double amplitude,
                              const SteppedToneTiming& timing);

// 20 Hz to 20 kHz in sixth-octave steps, both ends included.
std::vector<double> responseFrequencies();

ResponseCurve measureResponse(Device& device, double levelDbfs, const std::vector<double>& frequencies,
                              const SteppedToneTiming& timing);

// The figures read off a curve.
struct ResponseSummary {
    double lowerMinus3Hz = 0.0;  // where the response, going down from 1 kHz, first falls 3 dB
    double upperMinus3Hz = 0.0;  // the same going up; the last frequency when it never does
    bool lowerReached = false;
    bool upperReached = false;
    double minDbInBand = 0.0;    // extremes within the band below
    double maxDbInBand = 0.0;
};

ResponseSummary summariseResponse(const ResponseCurve& curve, double bandLowHz = 40.0, double bandHighHz = 12500.0);

}  // namespace measure
