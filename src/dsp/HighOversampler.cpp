#include "dsp/HighOversampler.h"

HighOversamplerCoeffs designHighOversampler()
{
    // The outer pair keeps the standard pair's stop band (beta 8) over fewer
    // taps, which widens its transition; the inner pair's transition spans
    // most of the band between 2x's audio and its image, so fewer taps reach
    // the same depth.
    return {designHalfbandOf<kHighOuterTaps>(8.0), designHalfbandOf<kHighInnerTaps>(8.0)};
}
