// The noise a device adds to a steady tone: the level of everything in the
// audio band that is neither the tone nor one of its harmonics, unweighted and
// A-weighted.
#pragma once

#include "analysis/Spectrum.h"

namespace measure {

struct NoiseLevels {
    double rms = 0.0;          // RMS of the noise, unweighted
    double aWeightedRms = 0.0;
};

// The noise from `lowHz` to `highHz` outside the skirts of `toneHz` and its
// harmonics. The noise goes on under the skirts too: each skirt is filled at
// the level of the noise on either side of it, interpolated across, so that
// the reading is the whole band's noise rather than the part the skirts leave.
NoiseLevels noiseBesideTone(const Spectrum& spectrum, double toneHz, double lowHz = 20.0, double highHz = 20000.0);

}  // namespace measure
