// Every figure of one machine setting, measured in a fixed order, each from a
// freshly made device.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/FlutterAnalysis.h"
#include "analysis/ImpulseArrival.h"
#include "bench/Aliasing.h"
#include "bench/CharacterControls.h"
#include "bench/Device.h"
#include "bench/Distortion.h"
#include "bench/Dropouts.h"
#include "bench/FrequencyResponse.h"
#include "bench/LevelSwing.h"
#include "bench/LatencyAndNoise.h"
#include "bench/NoiseWithTone.h"

namespace measure {

struct MachineMeasurements {
    std::string name;
    std::string key;  // short name for file columns
    ImpulseArrival latency;
    NoiseFloor noise;
    ResponseCurve responseLow;   // at -20 dBFS
    ResponseCurve responseHigh;  // at 0 dBFS
    std::vector<DistortionPoint> distortion;       // -40 .. +6 dBFS
    std::vector<DistortionPoint> distortionAbove;  // searched above +6 dBFS only when 3 % was not reached
    MaximumOutputLevel maximumOutput;
    FlutterReading flutter;
    DropoutReading dropouts;
    std::vector<AliasingSweep> aliasing;  // one per drive setting
    NoiseWithTone noiseWithTone;
    std::vector<MixSwing> mixSwings;  // none for a setting without a mix control
    std::vector<MixSwing> steadyMixSwings;  // the same with wow and flutter at 0 %; none without that control
    std::vector<HissAtSetting> hiss;  // none for a setting without a hiss control
    std::vector<FlutterAtSetting> flutterSettings;  // none for a setting without a wow and flutter control
};

// The same setting at one drive, for the aliasing sweep; `driveDb` is empty for
// a device measured as it is.
struct DriveVariant {
    std::optional<double> driveDb;
    DeviceFactory makeDevice;
};

struct BenchPlan {
    double responseLowDbfs = -20.0;
    double responseHighDbfs = 0.0;
    double distortionLowDbfs = -40.0;
    double distortionHighDbfs = 6.0;
    double distortionSearchLimitDbfs = 24.0;
    double distortionToneHz = 1000.0;
    double aliasingDbfs = -6.0;
};

// The 1 kHz tone stepped up in level, and the maximum output level it reaches;
// the sweep continues above the plan's top only when k3 = 3 % was not reached.
struct DistortionSweeps {
    std::vector<DistortionPoint> sweep;
    std::vector<DistortionPoint> above;
    MaximumOutputLevel maximumOutput;
};
DistortionSweeps measureDistortionSweeps(const DeviceFactory& makeDevice, const BenchPlan& plan,
                                        std::size_t latencySamples);

// The measured latency in whole samples: tone windows open after it, so every
// window holds only the steady state of its own tone.
std::size_t wholeSampleLatency(const ImpulseArrival& latency);

// The A-weighted signal-to-noise ratio as deck datasheets quote it: the maximum
// output level (k3 = 3 %) over the noise with a signal. Empty when the machine
// added no noise or has no maximum output level.
std::optional<double> signalToNoiseA(const MachineMeasurements& m);

// The same ratio for the hiss alone, read beside a quiet tone at one setting
// of the hiss control.
std::optional<double> hissSignalToNoiseA(const MachineMeasurements& m, const HissAtSetting& hiss);

// Aliasing is measured at each of `drives`, or on `makeDevice` as it is when none is given.
MachineMeasurements measureMachine(const std::string& name, const DeviceFactory& makeDevice,
                                   const std::vector<DriveVariant>& drives = {}, const BenchPlan& plan = {});

}  // namespace measure
