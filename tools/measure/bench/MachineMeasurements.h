// Every figure of one machine setting, measured in a fixed order, each from a
// freshly made device.
#pragma once

#include <string>
#include <vector>

#include "analysis/FlutterAnalysis.h"
#include "analysis/ImpulseArrival.h"
#include "bench/Device.h"
#include "bench/Distortion.h"
#include "bench/Dropouts.h"
#include "bench/FrequencyResponse.h"
#include "bench/LatencyAndNoise.h"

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
};

struct BenchPlan {
    double responseLowDbfs = -20.0;
    double responseHighDbfs = 0.0;
    double distortionLowDbfs = -40.0;
    double distortionHighDbfs = 6.0;
    double distortionSearchLimitDbfs = 24.0;
    double distortionToneHz = 1000.0;
};

MachineMeasurements measureMachine(const std::string& name, const DeviceFactory& makeDevice,
                                   const BenchPlan& plan = {});

}  // namespace measure
