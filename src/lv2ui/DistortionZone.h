// The meters' red zone: the readings the output reaches only once the selected
// machine's tape is past 3 % distortion, placed from figures measured on the
// plug-in rather than at a fixed mark.
#pragma once

#include "lv2ui/FaceState.h"

namespace ferrowind::ui {

// Where a 1 kHz tone's third harmonic reaches 3 % on each machine (the maximum
// output level of tape practice), at drive and volume 0 dB and mix 100 %: the
// tone's level going in and its fundamental coming out, in dBFS (0 dBFS: a
// sine whose peak is full scale). Measured on the built plug-in by
// ferrowind-measure; docs/measurements/report.md lists them, and a test holds
// these to that report.
struct DistortionOnset {
    double inputDbfs;
    double outputDbfs;
};
inline constexpr DistortionOnset kDistortionOnsets[kMachineCount] = {
    {-5.5, -7.7},   // Consumer Cassette Deck
    {-9.5, -10.1},  // Reference Japanese Tape Deck
    {3.0, 3.5},     // Reel-to-Reel
};

// The meter reading (dB on the meters' scale) from which on the tape of the
// machine in face is past 3 % distortion, for its drive, volume and mix; above
// the scale's top when the output cannot show it there, or nothing of the
// tape is heard.
double distortionReading(const FaceState& face);

}  // namespace ferrowind::ui
