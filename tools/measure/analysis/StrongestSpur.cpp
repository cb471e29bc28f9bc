#include "analysis/StrongestSpur.h"

#include <cmath>

#include "analysis/Harmonics.h"
#include "analysis/ToneSkirts.h"

namespace measure {

Spur strongestSpur(const Spectrum& spectrum, double toneHz) {
    const std::vector<double>& power = spectrum.binPowers();
    const std::vector<bool> tone = harmonicSkirts(spectrum, toneHz, 0);
    std::size_t strongest = 0;
    bool any = false;
    for (std::size_t k = 0; k < power.size(); ++k) {
        if (tone[k] || (any && power[k] <= power[strongest])) continue;
        strongest = k;
        any = true;
    }
    Spur spur;
    if (!any) return spur;
    spur.hz = static_cast<double>(strongest) * spectrum.binWidth();
    const Spectrum::BinRange band = spectrum.band(spur.hz, harmonicBandHalfWidth(1, spur.hz));
    double sum = 0.0;
    for (std::size_t k = band.first; k <= band.last; ++k)
        if (!tone[k]) sum += power[k];
    spur.amplitude = std::sqrt(2.0 * spectrum.meanSquare(sum));
    return spur;
}

}  // namespace measure
