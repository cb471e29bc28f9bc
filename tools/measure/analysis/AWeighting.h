// The A-weighting of sound level meters, IEC 61672-1: the ear's reduced
// sensitivity at low and very high frequencies at moderate loudness, the curve
// on which noise figures of tape machines are quoted.
#pragma once

namespace measure {

// Gain of the A-weighting at `hz` as a factor (1 at 1 kHz).
double aWeightingGain(double hz);

}  // namespace measure
