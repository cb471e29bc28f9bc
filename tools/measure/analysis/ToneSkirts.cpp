#include "analysis/ToneSkirts.h"

#include "analysis/Harmonics.h"

namespace measure {

std::vector<bool> harmonicSkirts(const Spectrum& spectrum, double toneHz, int firstHarmonic) {
    const std::size_t bins = spectrum.binPowers().size();
    std::vector<bool> skirt(bins, false);
    const double nyquist = spectrum.binWidth() * static_cast<double>(bins - 1);
    for (int k = firstHarmonic; k * toneHz < nyquist; ++k) {
        const Spectrum::BinRange band = spectrum.band(k * toneHz, harmonicBandHalfWidth(k, toneHz));
        for (std::size_t b = band.first; b <= band.last; ++b) skirt[b] = true;
    }
    return skirt;
}

}  // namespace measure
