#include "bench/FrequencyResponse.h"

#include <algorithm>
#include <cmath>

#include "analysis/Harmonics.h"
#include "analysis/Spectrum.h"
#include "bench/Stimulus.h"

namespace measure {

namespace {

constexpr double kReferenceHz = 1000.0;

// Log-frequency interpolation of where the curve crosses `level` between points a and b.
double crossing(double hzA, double dbA, double hzB, double dbB, double level) {
    const double t = (level - dbA) / (dbB - dbA);
    return std::exp(std::log(hzA) + t * (std::log(hzB) - std::log(hzA)));
}

}  // namespace

std::vector<double> responseFrequencies() {
    std::vector<double> hz;
    const int steps = 60;  // 1000:1 is 9.97 octaves: sixth-octave steps, rounded
    for (int k = 0; k <= steps; ++k) hz.push_back(20.0 * std::pow(1000.0, k / static_cast<double>(steps)));
    return hz;
}

SteppedTones playSteppedTones(Device& device, const std::vector<double>& frequencies, double amplitude,
                              const SteppedToneTiming& timing) {
    const double rate = device.sampleRate();
    SteppedTones tones;
    tones.settle = samplesIn(timing.settleSeconds, rate);
    tones.window = analysisWindow(timing.windowSeconds, rate);
    tones.latency = timing.latencySamples;
    tones.segment = tones.settle + tones.latency + tones.window;
    ToneWriter writer(rate);
    for (double hz : frequencies) {
        writer.restartPhase();
        writer.append(tones.input, hz, amplitude, tones.segment);
    }
    tones.output = device.run(tones.input);
    return tones;
}

ResponseCurve measureResponse(Device& device, double levelDbfs, const std::vector<double>& frequencies,
                              const SteppedToneTiming& timing) {
    // The 1 kHz reference is the first step.
    std::vector<double> steps = {kReferenceHz};
    steps.insert(steps.end(), frequencies.begin(), frequencies.end());
    const SteppedTones tones = playSteppedTones(device, steps, amplitudeOf(levelDbfs), timing);

    std::vector<double> levels;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Spectrum spectrum(tones.received(i), tones.window, device.sampleRate());
        levels.push_back(spectrum.amplitude(steps[i], harmonicBandHalfWidth(1, steps[i])));
    }

    ResponseCurve curve;
    curve.levelDbfs = levelDbfs;
    curve.gainAt1kDb = dbfsOf(levels[0]) - levelDbfs;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        curve.hz.push_back(steps[i]);
        curve.db.push_back(dbfsOf(levels[i]) - dbfsOf(levels[0]));
    }
    return curve;
}

ResponseSummary summariseResponse(const ResponseCurve& curve, double bandLowHz, double bandHighHz) {
    ResponseSummary summary;
    const std::size_t n = curve.hz.size();
    if (n == 0) return summary;
    std::size_t middle = 0;
    while (middle + 1 < n && curve.hz[middle] < kReferenceHz) ++middle;

    summary.lowerMinus3Hz = curve.hz.front();
    for (std::size_t i = middle; i > 0; --i) {
        if (curve.db[i - 1] <= -3.0) {
            summary.lowerMinus3Hz = crossing(curve.hz[i], curve.db[i], curve.hz[i - 1], curve.db[i - 1], -3.0);
            summary.lowerReached = true;
            break;
        }
    }
    summary.upperMinus3Hz = curve.hz.back();
    for (std::size_t i = middle; i + 1 < n; ++i) {
        if (curve.db[i + 1] <= -3.0) {
            summary.upperMinus3Hz = crossing(curve.hz[i], curve.db[i], curve.hz[i + 1], curve.db[i + 1], -3.0);
            summary.upperReached = true;
            break;
        }
    }

    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (curve.hz[i] < bandLowHz * 0.999 || curve.hz[i] > bandHighHz * 1.001) continue;
        summary.minDbInBand = any ? std::min(summary.minDbInBand, curve.db[i]) : curve.db[i];
        summary.maxDbInBand = any ? std::max(summary.maxDbInBand, curve.db[i]) : curve.db[i];
        any = true;
    }
    return summary;
}

}  // namespace measure
