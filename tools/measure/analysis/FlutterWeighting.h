// The wow-and-flutter weighting filter of IEC 60386 (the same curve as
// DIN 45507, IEEE 193 and JIS C 5551): 0 dB at 4 Hz, rising about 12 dB per
// octave below and falling 6 dB per octave above, as a flutter meter applies it
// to the demodulated speed deviation before reading peak or RMS.
#pragma once

#include <vector>

#include "analysis/SecondOrderSection.h"

namespace measure {

// One point of the standard's tabulated weighting curve.
struct WeightingPoint {
    double hz;
    double db;
};

// The tabulated curve the analogue prototype is fitted to, 0.2 Hz to 200 Hz.
const std::vector<WeightingPoint>& flutterWeightingTable();

// Magnitude in dB of the analogue prototype (0 dB at 4 Hz).
double flutterWeightingAnalogueDb(double hz);

// The prototype's bilinear transform for a sampling rate, matched at 4 Hz and
// normalised to 0 dB there: two sections.
std::vector<SectionCoeffs> flutterWeightingSections(double rate);

}  // namespace measure
