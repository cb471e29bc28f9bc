#include "bench/LatencyAndNoise.h"

#include <algorithm>
#include <cmath>

#include "bench/Stimulus.h"

namespace measure {

ImpulseArrival measureLatency(Device& device, double amplitude, double leadSeconds) {
    const double rate = device.sampleRate();
    const std::size_t lead = samplesIn(leadSeconds, rate);
    const std::size_t span = samplesIn(0.1, rate);
    std::vector<float> input(lead + span, 0.0f);
    input[lead] = static_cast<float>(amplitude);
    return locateImpulse(device.run(input), lead, span);
}

NoiseFloor measureNoiseFloor(Device& device, double silenceSeconds, double measureSeconds) {
    const double rate = device.sampleRate();
    std::vector<float> input;
    ToneWriter(rate).append(input, 1000.0, amplitudeOf(-20.0), samplesIn(1.0, rate));
    const std::size_t toneEnd = input.size();
    input.resize(toneEnd + samplesIn(silenceSeconds, rate), 0.0f);
    const std::vector<float> output = device.run(input);

    const std::size_t first = output.size() - samplesIn(measureSeconds, rate);
    double sumSquares = 0.0, peak = 0.0;
    for (std::size_t n = first; n < output.size(); ++n) {
        const double x = output[n];
        sumSquares += x * x;
        peak = std::max(peak, std::fabs(x));
    }
    NoiseFloor floor;
    const double rms = std::sqrt(sumSquares / static_cast<double>(output.size() - first));
    floor.digitalSilence = peak == 0.0;
    floor.rmsDbfs = dbfsOfRms(rms);
    floor.peakDbfs = dbfsOf(peak);
    return floor;
}

}  // namespace measure
