/*
 * Turns a recorded test tone into speed readings: demodulateTone gives a deviation trace, and each
 * trace sample goes through the flutter weighting, a first-order 0.5 Hz high-pass and a low-pass
 * for drift. Samples in the settle span still pass through the filters, so they start up, but are
 * not kept; peaks, RMS, drift and the mean speed error come from what remains.
 */
#include "analysis/FlutterAnalysis.h"

#include <algorithm>
#include <cmath>

#include "analysis/FlutterWeighting.h"
#include "analysis/FrequencyDemodulator.h"
#include "analysis/SecondOrderSection.h"

namespace measure {

namespace {
constexpr double kDriftCornerHz = 0.5;
// Below the standard's 0.5 Hz wow band the unweighted reading is of drift.
constexpr double kUnweightedLowCornerHz = 0.5;
}  // namespace

double exceededFor(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    for (double& v : values) v = std::fabs(v);
    // With 100 values and share 0.05 the index is 95, so the result is the 96th smallest
    // magnitude; share 0 clamps to the largest, and share 1 gives the smallest.
    const auto index = static_cast<std::size_t>(
        std::clamp(std::floor((1.0 - share) * static_cast<double>(values.size())), 0.0,
                   static_cast<double>(values.size() - 1)));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

FlutterReading analyseFlutter(const float* samples, std::size_t count, double sampleRate, double carrierHz,
                              double settleSeconds) {
    const DemodulatedTone tone = demodulateTone(samples, count, sampleRate, carrierHz);
    const double rate = tone.rate;
    const double pi = std::acos(-1.0);

    SectionCascade weighting(flutterWeightingSections(rate));
    // Unweighted band: a first-order high-pass at 0.5 Hz removes drift, the
    // demodulator's 300 Hz low-pass bounds the top.
    const double highpassPole = std::exp(-2.0 * pi * kUnweightedLowCornerHz / rate);
    SectionCascade driftLowpass({butterworthLowpass(kDriftCornerHz, rate)});

    const auto settle = static_cast<std::size_t>(settleSeconds * rate);
    FlutterReading reading;
    reading.traceRate = rate;
    std::vector<double> unweighted;
    std::vector<double> drift;
    double highpassIn = 0.0, highpassOut = 0.0;
    double sum = 0.0, sumSquares = 0.0;
    for (std::size_t m = 0; m < tone.deviation.size(); ++m) {
        const double d = tone.deviation[m];
        const double w = weighting.step(d);
        // y = p (y' + x - x'), a one-pole high-pass; at a 2000 Hz trace rate p is about 0.99843.
        highpassOut = highpassPole * (highpassOut + d - highpassIn);
        highpassIn = d;
        const double slow = driftLowpass.step(d);
        if (m < settle) continue;
        reading.weightedTrace.push_back(w);
        unweighted.push_back(highpassOut);
        drift.push_back(slow);
        // The speed error is the mean of the raw deviation, not of the weighted one.
        sum += d;
        sumSquares += w * w;
    }

    const auto n = static_cast<double>(reading.weightedTrace.size());
    // Nothing lies past the settle span: only traceRate is set.
    if (n == 0.0) return reading;
    reading.analysedSeconds = n / rate;
    reading.weightedRms = std::sqrt(sumSquares / n);
    reading.weightedPeak = exceededFor(reading.weightedTrace, 0.05);
    reading.unweightedPeak = exceededFor(unweighted, 0.05);
    const auto [low, high] = std::minmax_element(drift.begin(), drift.end());
    reading.drift = (*high - *low) / 2.0;
    reading.speedError = sum / n;
    return reading;
}

}  // namespace measure
