#include "bench/MachineMeasurements.h"

#include <algorithm>
#include <cmath>

#include "bench/WowAndFlutter.h"

namespace measure {

MachineMeasurements measureMachine(const std::string& name, const DeviceFactory& makeDevice,
                                   const std::vector<DriveVariant>& drives, const BenchPlan& plan) {
    MachineMeasurements m;
    m.name = name;
    m.latency = measureLatency(*makeDevice());
    m.noise = measureNoiseFloor(*makeDevice());

    // Tone windows open after the measured latency, so every window holds only
    // the steady state of its own tone.
    SteppedToneTiming timing;
    timing.latencySamples = static_cast<std::size_t>(std::max(0.0, std::round(m.latency.medianSample)));

    const std::vector<double> frequencies = responseFrequencies();
    m.responseLow = measureResponse(*makeDevice(), plan.responseLowDbfs, frequencies, timing);
    m.responseHigh = measureResponse(*makeDevice(), plan.responseHighDbfs, frequencies, timing);

    SteppedToneTiming levelTiming = timing;
    levelTiming.settleSeconds = 0.2;
    m.distortion = measureDistortion(*makeDevice(), levelSteps(plan.distortionLowDbfs, plan.distortionHighDbfs, 1.0),
                                     plan.distortionToneHz, levelTiming);
    m.maximumOutput = findMaximumOutputLevel(m.distortion);
    if (!m.maximumOutput.reached && m.distortion.back().third > 0.001) {
        // Continue the sweep from the last level so the crossing can be bracketed.
        m.distortionAbove = measureDistortion(
            *makeDevice(), levelSteps(plan.distortionHighDbfs, plan.distortionSearchLimitDbfs, 1.0),
            plan.distortionToneHz, levelTiming);
        m.maximumOutput = findMaximumOutputLevel(m.distortionAbove);
    }

    m.flutter = measureWowAndFlutter(*makeDevice());
    m.dropouts = measureDropouts(*makeDevice());

    const std::vector<DriveVariant> asItIs = {{std::nullopt, makeDevice}};
    for (const DriveVariant& drive : drives.empty() ? asItIs : drives) {
        const std::unique_ptr<Device> device = drive.makeDevice();
        m.aliasing.push_back({drive.driveDb, measureAliasing(*device, aliasingTones(device->sampleRate()),
                                                             plan.aliasingDbfs, timing)});
    }
    m.noiseWithTone = measureNoiseWithTone(*makeDevice(), timing.latencySamples);
    return m;
}

std::optional<double> signalToNoiseA(const MachineMeasurements& m) {
    if (!m.noiseWithTone.added || !m.maximumOutput.reached) return std::nullopt;
    return m.maximumOutput.outputDbfs - m.noiseWithTone.aWeightedDbfs;
}

}  // namespace measure
