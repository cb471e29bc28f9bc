#include "bench/Dropouts.h"

#include <algorithm>

#include "analysis/FrequencyDemodulator.h"
#include "bench/Stimulus.h"

namespace measure {

double DropoutReading::perMinute() const {
    return analysedSeconds > 0.0 ? static_cast<double>(dropouts.size()) * 60.0 / analysedSeconds : 0.0;
}

int DropoutReading::countBetween(double lowDb, double highDb) const {
    return static_cast<int>(std::count_if(dropouts.begin(), dropouts.end(), [&](const Dropout& d) {
        return d.depthDb >= lowDb && d.depthDb < highDb;
    }));
}

double DropoutReading::meanDepthDb() const {
    if (dropouts.empty()) return 0.0;
    double sum = 0.0;
    for (const Dropout& d : dropouts) sum += d.depthDb;
    return sum / static_cast<double>(dropouts.size());
}

double DropoutReading::deepestDb() const {
    double deepest = 0.0;
    for (const Dropout& d : dropouts) deepest = std::max(deepest, d.depthDb);
    return deepest;
}

DropoutReading measureDropouts(Device& device, const DropoutSettings& settings) {
    const double rate = device.sampleRate();
    const std::size_t count = samplesIn(settings.settleSeconds + settings.analyseSeconds, rate);
    std::vector<float> input, low;
    ToneWriter(rate).append(input, settings.measuringHz, amplitudeOf(settings.levelDbfs), count);
    ToneWriter(rate).append(low, settings.findingHz, amplitudeOf(settings.levelDbfs), count);
    for (std::size_t n = 0; n < count; ++n) input[n] += low[n];
    const std::vector<float> output = device.run(input);

    const std::size_t skip = samplesIn(settings.settleSeconds, rate);
    const DemodulatedTone high = demodulateTone(output.data() + skip, count - skip, rate, settings.measuringHz);
    const DemodulatedTone finder = demodulateTone(output.data() + skip, count - skip, rate, settings.findingHz);
    // The demodulator's low-pass starts from rest: leave out its first 20 ms.
    const auto start = static_cast<std::ptrdiff_t>(0.02 * high.rate);
    const std::vector<double> measuring(high.amplitude.begin() + start, high.amplitude.end());
    const std::vector<double> finding(finder.amplitude.begin() + start, finder.amplitude.end());

    DropoutReading reading;
    reading.dropouts = findDropouts(finding, measuring, high.rate, settings.thresholds);
    reading.analysedSeconds = static_cast<double>(measuring.size()) / high.rate;
    return reading;
}

}  // namespace measure
