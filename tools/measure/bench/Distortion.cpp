#include "bench/Distortion.h"

#include <cmath>

#include "analysis/Harmonics.h"
#include "bench/Stimulus.h"

namespace measure {

std::vector<double> levelSteps(double low, double high, double step) {
    std::vector<double> levels;
    const auto count = static_cast<int>(std::floor((high - low) / step + 1e-9));
    for (int i = 0; i <= count; ++i) levels.push_back(low + i * step);
    return levels;
}

std::vector<DistortionPoint> measureDistortion(Device& device, const std::vector<double>& levelsDbfs,
                                               double toneHz, const SteppedToneTiming& timing) {
    const double rate = device.sampleRate();
    const std::size_t settle = samplesIn(timing.settleSeconds, rate);
    const std::size_t window = analysisWindow(timing.windowSeconds, rate);
    const std::size_t segment = settle + timing.latencySamples + window;

    // One unbroken tone whose level steps: no phase jump, so each step settles fast.
    std::vector<float> input;
    ToneWriter writer(rate);
    for (double level : levelsDbfs) writer.append(input, toneHz, amplitudeOf(level), segment);
    const std::vector<float> output = device.run(input);

    std::vector<DistortionPoint> points;
    for (std::size_t i = 0; i < levelsDbfs.size(); ++i) {
        const float* start = output.data() + i * segment + settle + timing.latencySamples;
        const HarmonicReading reading = measureHarmonics(start, window, rate, toneHz);
        points.push_back({levelsDbfs[i], dbfsOf(reading.fundamental), reading.thd(), reading.third()});
    }
    return points;
}

MaximumOutputLevel findMaximumOutputLevel(const std::vector<DistortionPoint>& points, double limit) {
    MaximumOutputLevel mol;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const DistortionPoint& a = points[i - 1];
        const DistortionPoint& b = points[i];
        if (a.third < limit && b.third >= limit) {
            // The third harmonic grows about as the square of the level: interpolate in dB.
            const double t = (dbfsOf(limit) - dbfsOf(a.third)) / (dbfsOf(b.third) - dbfsOf(a.third));
            mol.reached = true;
            mol.inputDbfs = a.inputDbfs + t * (b.inputDbfs - a.inputDbfs);
            mol.outputDbfs = a.outputDbfs + t * (b.outputDbfs - a.outputDbfs);
            return mol;
        }
    }
    return mol;
}

}  // namespace measure
