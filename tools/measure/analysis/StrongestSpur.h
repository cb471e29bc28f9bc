// The strongest spectral component of a tone's output that is neither the tone
// nor one of its harmonics: for a sampled non-linearity, an alias (a harmonic
// above half the rate folded back below it).
#pragma once

#include "analysis/Spectrum.h"

namespace measure {

struct Spur {
    double hz = 0.0;         // the strongest bin outside the tone's skirts
    double amplitude = 0.0;  // peak amplitude read within the spur's own skirt
};

// Finds the strongest bin outside the skirts of `toneHz` and its harmonics
// (DC counted as harmonic 0) and reads the component there within its skirt,
// as a tone of that frequency is read, leaving out the bins of the tone's
// skirts so that no part of the tone is counted in it.
Spur strongestSpur(const Spectrum& spectrum, double toneHz);

}  // namespace measure
