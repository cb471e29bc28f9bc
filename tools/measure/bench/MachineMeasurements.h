// Every figure of one machine setting, measured in a fixed order, each from a
// freshly made device.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/FlutterAnalysis.h"
#include "analysis/ImpulseArrival.h"
#include "bench/Aliasing.h"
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

// The A-weighted signal-to-noise ratio as deck datasheets quote it: the maximum
// output level (k3 = 3 %) over the noise with a signal. Empty when the machine
// added no noise or has no maximum output level.
std::optional<double> signalToNoiseA(const MachineMeasurements& m);

// Aliasing is measured at each of `drives`, or on `makeDevice` as it is when none is given.
MachineMeasurements measureMachine(const std::string& name, const DeviceFactory& makeDevice,
                                   const std::vector<DriveVariant>& drives = {}, const BenchPlan& plan = {});

}  // namespace measure
