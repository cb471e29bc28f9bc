// How far the level of a steady tone swings. A machine blended with the dry
// input (its mix below 100 %) sums two copies of the tone; where the tape's
// delay wanders with wow, their phase against each other wanders too, and the
// sum swells and cancels: a flanger's comb, slowed down. The tone's level is
// read in windows of whole cycles, after the settling, and the swing is the
// loudest window over the quietest.
#pragma once

#include <cstddef>
#include <vector>

#include "bench/Device.h"

namespace measure {

struct LevelSwingPlan {
    double toneDbfs = -20.0;
    double settleSeconds = 1.0;
    double readSeconds = 10.0;
    double windowSeconds = 0.01;  // whole cycles of every tone of swingTones() at 44.1 and 48 kHz
};

struct LevelSwing {
    double toneHz = 0.0;
    double highestDbfs = 0.0;
    double lowestDbfs = 0.0;
    double swingDb() const { return highestDbfs - lowestDbfs; }
};

// 100 Hz to 10 kHz, each a whole number of hundreds of hertz.
std::vector<double> swingTones();

LevelSwing measureLevelSwing(Device& device, double toneHz, const LevelSwingPlan& plan = {});

// One setting of the mix, and the swing of each tone through it.
struct MixSwing {
    double mixPercent = 0.0;
    std::vector<LevelSwing> tones;
    // The tone that swings most; the mix must have been measured at one tone at least.
    const LevelSwing& worst() const;
};

// Every tone of swingTones() through each mix, each from a freshly made device.
std::vector<MixSwing> measureMixSwings(const std::vector<ControlVariant>& mixes, const LevelSwingPlan& plan = {});

}  // namespace measure
