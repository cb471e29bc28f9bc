// The wow-and-flutter weighting of AES6-2008 (the same curve as IEC 60386 and
// DIN 45507): a gentle band-pass, 0 dB at 4 Hz, rising about 12 dB per octave
// below (more steeply under 0.5 Hz) and falling about 6 dB per octave above, as
// a flutter meter applies it to the demodulated speed deviation before reading
// peak or RMS.
#pragma once

#include <vector>

#include "analysis/SecondOrderSection.h"

namespace measure {

// The weighting filter for a sampling rate: three sections, 0 dB at 4 Hz.
std::vector<SectionCoeffs> flutterWeightingSections(double rate);

}  // namespace measure
