#include "lv2ui/DistortionZone.h"

#include <cmath>

namespace ferrowind::ui {

namespace {

double amplitude(double dbfs) { return std::pow(10.0, dbfs / 20.0); }

}  // namespace

// The output is volume x (mix x tape + (1 - mix) x dry input), and the meter
// reads its peak plus kMeterReadingAtFullScale. The drive sets the input level
// at which the tape reaches the onset, not the tape's output there. With the
// tape and the dry input in phase their peaks add; the output peak stays
// below that sum until the input reaches the onset, so a reading at or above
// it means the tape is past 3 % whatever the phase between them. (The meter
// reads the waveform's peak, the onset the fundamental's: their harmonics,
// about 3 %, move it by 0.3 dB at most, under a third of a segment.)
double distortionReading(const FaceState& face) {
    const DistortionOnset& onset = kDistortionOnsets[face.machine];
    const double tapeShare = static_cast<double>(face.mix) / 100.0;
    if (!(tapeShare > 0.0)) return HUGE_VAL;
    const double dryInput = amplitude(onset.inputDbfs - static_cast<double>(face.drive));
    const double peak = amplitude(static_cast<double>(face.volume)) *
                        (tapeShare * amplitude(onset.outputDbfs) + (1.0 - tapeShare) * dryInput);
    return 20.0 * std::log10(peak) + static_cast<double>(kMeterReadingAtFullScale);
}

}  // namespace ferrowind::ui
