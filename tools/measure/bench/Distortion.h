// Harmonic distortion against level: a 1 kHz tone stepped up in level, and the
// maximum output level of tape practice, where the third harmonic reaches 3 %.
#pragma once

#include <vector>

#include "bench/Device.h"
#include "bench/FrequencyResponse.h"

namespace measure {

struct DistortionPoint {
    double inputDbfs = 0.0;
    double outputDbfs = 0.0;  // level of the fundamental at the output
    double thd = 0.0;         // fractions: 0.03 = 3 %
    double third = 0.0;
};

std::vector<DistortionPoint> measureDistortion(Device& device, const std::vector<double>& levelsDbfs,
                                               double toneHz, const SteppedToneTiming& timing);

struct MaximumOutputLevel {
    bool reached = false;  // false: the third harmonic stayed below the limit at every level
    double inputDbfs = 0.0;
    double outputDbfs = 0.0;
};

// The first crossing of `limit` by the third harmonic, interpolated in dB
// between the two levels around it.
MaximumOutputLevel findMaximumOutputLevel(const std::vector<DistortionPoint>& points, double limit = 0.03);

// Levels from `low` to `high` dBFS in steps of `step` dB.
std::vector<double> levelSteps(double low, double high, double step);

}  // namespace measure
