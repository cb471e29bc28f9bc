// The part of a spectrum that belongs to a steady tone: the tone and each of
// its harmonics below half the sampling rate, within the skirt that tape
// flutter spreads it over (harmonicBandHalfWidth). What lies outside is the
// device's own: noise, and components that no harmonic explains, such as
// aliases.
#pragma once

#include <vector>

#include "analysis/Spectrum.h"

namespace measure {

// One flag per bin of `spectrum` (0 .. N/2): whether it lies within the skirt of
// harmonic k of `toneHz` for some k >= firstHarmonic with k * toneHz below half
// the rate. Harmonic 0 is the DC term.
std::vector<bool> harmonicSkirts(const Spectrum& spectrum, double toneHz, int firstHarmonic);

}  // namespace measure
