#include "analysis/NoiseBesideTone.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "analysis/AWeighting.h"
#include "analysis/ToneSkirts.h"

namespace measure {

namespace {

// Mean power of the bins of [first, last) outside the skirts, if there are any.
std::optional<double> meanOutside(const std::vector<double>& power, const std::vector<bool>& skirt,
                                  std::size_t first, std::size_t last) {
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t k = first; k < last; ++k) {
        if (skirt[k]) continue;
        sum += power[k];
        ++count;
    }
    if (count == 0) return std::nullopt;
    return sum / static_cast<double>(count);
}

// The power spectrum with each run of skirt bins replaced by a line between the
// mean noise power of as many bins just below it and just above it.
std::vector<double> noiseUnderSkirts(const std::vector<double>& power, const std::vector<bool>& skirt) {
    std::vector<double> noise = power;
    // Bin 0 is DC, never noise.
    std::size_t k = 1;
    while (k < power.size()) {
        if (!skirt[k]) {
            ++k;
            continue;
        }
        const std::size_t first = k;
        while (k < power.size() && skirt[k]) ++k;
        const std::size_t width = k - first;
        const std::size_t belowFrom = std::max<std::size_t>(1, first - std::min(first, width));
        const std::optional<double> meanBelow = meanOutside(power, skirt, belowFrom, first);
        const std::optional<double> meanAbove = meanOutside(power, skirt, k, std::min(power.size(), k + width));
        // At an end of the spectrum the one side stands for both.
        const double below = meanBelow.value_or(meanAbove.value_or(0.0));
        const double above = meanAbove.value_or(below);
        for (std::size_t b = first; b < k; ++b) {
            const double t = (static_cast<double>(b - first) + 0.5) / static_cast<double>(width);
            noise[b] = below + t * (above - below);
        }
    }
    return noise;
}

}  // namespace

NoiseLevels noiseBesideTone(const Spectrum& spectrum, double toneHz, double lowHz, double highHz) {
    const std::vector<double> noise = noiseUnderSkirts(spectrum.binPowers(), harmonicSkirts(spectrum, toneHz, 1));
    const double bin = spectrum.binWidth();
    const auto first = static_cast<std::size_t>(std::max(1.0, std::ceil(lowHz / bin)));
    const auto last = std::min(noise.size() - 1, static_cast<std::size_t>(std::floor(highHz / bin)));
    double sum = 0.0, weighted = 0.0;
    for (std::size_t k = first; k <= last; ++k) {
        const double gain = aWeightingGain(static_cast<double>(k) * bin);
        sum += noise[k];
        weighted += noise[k] * gain * gain;
    }
    return {std::sqrt(spectrum.meanSquare(sum)), std::sqrt(spectrum.meanSquare(weighted))};
}

}  // namespace measure
