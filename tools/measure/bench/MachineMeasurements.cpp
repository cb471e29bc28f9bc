#include "bench/MachineMeasurements.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bench/WowAndFlutter.h"

namespace measure {

DistortionSweeps measureDistortionSweeps(const DeviceFactory& makeDevice, const BenchPlan& plan,
                                        std::size_t latencySamples) {
    SteppedToneTiming levelTiming;
    levelTiming.settleSeconds = 0.2;
    levelTiming.latencySamples = latencySamples;
    DistortionSweeps sweeps;
    sweeps.sweep = measureDistortion(*makeDevice(), levelSteps(plan.distortionLowDbfs, plan.distortionHighDbfs, 1.0),
                                     plan.distortionToneHz, levelTiming);
    sweeps.maximumOutput = findMaximumOutputLevel(sweeps.sweep);
    if (!sweeps.maximumOutput.reached && sweeps.sweep.back().third > 0.001) {
        // Continue the sweep from the last level so the crossing can be bracketed.
        sweeps.above = measureDistortion(
            *makeDevice(), levelSteps(plan.distortionHighDbfs, plan.distortionSearchLimitDbfs, 1.0),
            plan.distortionToneHz, levelTiming);
        sweeps.maximumOutput = findMaximumOutputLevel(sweeps.above);
    }
    return sweeps;
}

MachineMeasurements measureMachine(const std::string& name, const DeviceFactory& makeDevice,
                                   const std::vector<DriveVariant>& drives, const BenchPlan& plan) {
    MachineMeasurements m;
    m.name = name;
    m.latency = measureLatency(*makeDevice());
    m.noise = measureNoiseFloor(*makeDevice());

    SteppedToneTiming timing;
    timing.latencySamples = wholeSampleLatency(m.latency);

    const std::vector<double> frequencies = responseFrequencies();
    m.responseLow = measureResponse(*makeDevice(), plan.responseLowDbfs, frequencies, timing);
    m.responseHigh = measureResponse(*makeDevice(), plan.responseHighDbfs, frequencies, timing);

    DistortionSweeps sweeps = measureDistortionSweeps(makeDevice, plan, timing.latencySamples);
    m.distortion = std::move(sweeps.sweep);
    m.distortionAbove = std::move(sweeps.above);
    m.maximumOutput = sweeps.maximumOutput;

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

std::size_t wholeSampleLatency(const ImpulseArrival& latency) {
    return static_cast<std::size_t>(std::max(0.0, std::round(latency.medianSample)));
}

namespace {

std::optional<double> belowMaximumOutput(const MachineMeasurements& m, const NoiseWithTone& noise) {
    if (!noise.added || !m.maximumOutput.reached) return std::nullopt;
    return m.maximumOutput.outputDbfs - noise.aWeightedDbfs;
}

}  // namespace

std::optional<double> signalToNoiseA(const MachineMeasurements& m) { return belowMaximumOutput(m, m.noiseWithTone); }

std::optional<double> hissSignalToNoiseA(const MachineMeasurements& m, const HissAtSetting& hiss) {
    return belowMaximumOutput(m, hiss.noise);
}

}  // namespace measure
