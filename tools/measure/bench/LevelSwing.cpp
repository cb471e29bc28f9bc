#include "bench/LevelSwing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bench/Stimulus.h"

namespace measure {

std::vector<double> swingTones() {
    return {100, 200, 300, 400, 500, 600, 800, 1000, 1200, 1500, 2000, 2500, 3000, 4000, 5000, 6000, 8000, 10000};
}

LevelSwing measureLevelSwing(Device& device, double toneHz, const LevelSwingPlan& plan) {
    const double rate = device.sampleRate();
    const std::size_t settle = samplesIn(plan.settleSeconds, rate);
    const std::size_t window = samplesIn(plan.windowSeconds, rate);
    const std::size_t windows = std::max<std::size_t>(1, samplesIn(plan.readSeconds, rate) / window);
    std::vector<float> input;
    ToneWriter(rate).append(input, toneHz, amplitudeOf(plan.toneDbfs), settle + windows * window);
    const std::vector<float> output = device.run(input);

    double loudest = 0.0;
    double quietest = std::numeric_limits<double>::infinity();
    for (std::size_t w = 0; w < windows; ++w) {
        double energy = 0.0;
        for (std::size_t i = settle + w * window; i < settle + (w + 1) * window; ++i)
            energy += static_cast<double>(output[i]) * static_cast<double>(output[i]);
        const double rms = std::sqrt(energy / static_cast<double>(window));
        loudest = std::max(loudest, rms);
        quietest = std::min(quietest, rms);
    }
    return {toneHz, dbfsOfRms(loudest), dbfsOfRms(quietest)};
}

const LevelSwing& MixSwing::worst() const {
    return *std::max_element(tones.begin(), tones.end(),
                             [](const LevelSwing& a, const LevelSwing& b) { return a.swingDb() < b.swingDb(); });
}

std::vector<MixSwing> measureMixSwings(const std::vector<ControlVariant>& mixes, const LevelSwingPlan& plan) {
    std::vector<MixSwing> swings;
    for (const ControlVariant& mix : mixes) {
        MixSwing swing{mix.percent, {}};
        for (double hz : swingTones()) swing.tones.push_back(measureLevelSwing(*mix.makeDevice(), hz, plan));
        swings.push_back(std::move(swing));
    }
    return swings;
}

}  // namespace measure
