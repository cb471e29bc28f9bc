#include "analysis/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "analysis/Fft.h"

namespace measure {

namespace {

// Nuttall's 4-term Blackman-Harris coefficients (F. J. Harris, "On the use of
// windows for harmonic analysis with the DFT", Proc. IEEE 66(1), 1978).
double blackmanHarris(std::size_t n, std::size_t size) {
    const double pi = std::acos(-1.0);
    const double x = 2.0 * pi * static_cast<double>(n) / static_cast<double>(size);
    return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x) - 0.01168 * std::cos(3.0 * x);
}

constexpr double kMainLobeBins = 4.0;

}  // namespace

Spectrum::Spectrum(const float* samples, std::size_t count, double rate)
    : size(count), sampleRate(rate), windowPower(0.0) {
    std::vector<std::complex<double>> data(count);
    for (std::size_t n = 0; n < count; ++n) {
        const double w = blackmanHarris(n, count);
        windowPower += w * w;
        data[n] = static_cast<double>(samples[n]) * w;
    }
    fft(data);
    power.resize(count / 2 + 1);
    for (std::size_t k = 0; k < power.size(); ++k) power[k] = std::norm(data[k]);
}

Spectrum::BinRange Spectrum::band(double centre, double halfWidth) const {
    const double bins = std::max(halfWidth / binWidth(), kMainLobeBins);
    const double middle = centre / binWidth();
    const auto last = static_cast<double>(power.size() - 1);
    return {static_cast<std::size_t>(std::clamp(std::ceil(middle - bins), 0.0, last)),
            static_cast<std::size_t>(std::clamp(std::floor(middle + bins), 0.0, last))};
}

double Spectrum::meanSquare(double powerSum) const {
    return 2.0 * powerSum / (static_cast<double>(size) * windowPower);
}

double Spectrum::amplitude(double centre, double halfWidth) const {
    const BinRange bins = band(centre, halfWidth);
    // DC is no part of a tone, however low.
    double sum = 0.0;
    for (std::size_t k = std::max<std::size_t>(bins.first, 1); k <= std::max<std::size_t>(bins.last, 1); ++k)
        sum += power[k];
    // A sinusoid of amplitude A puts A^2/4 * N * sum(w^2) into the positive bins.
    return std::sqrt(2.0 * meanSquare(sum));
}

}  // namespace measure
