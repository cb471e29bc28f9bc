#include "dsp/Halfband.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "dsp/BesselI0.h"

HalfbandCoeffs designHalfband()
{
    // Kaiser-windowed (beta 8) ideal half-band at the odd offsets -31..31 (in
    // half samples), normalised so the 32 side taps sum to 0.5; the centre tap
    // 0.5 makes the DC gain 1.
    constexpr double kBeta = 8.0;
    const double windowNorm = besselI0(kBeta);
    double h[kHalfbandTaps];
    double sum = 0.0;
    for (int i = 0; i < kHalfbandTaps; ++i) {
        const double m = 2.0 * i - 31.0;
        const double ratio = m / 31.0;
        const double window = besselI0(kBeta * std::sqrt(std::max(1.0 - ratio * ratio, 0.0))) / windowNorm;
        h[i] = std::sin(m * 1.5707963267948966) / (m * 3.141592653589793) * window;
        sum += h[i];
    }
    HalfbandCoeffs coeffs{};
    for (int i = 0; i < kHalfbandTaps; ++i)
        coeffs.c[i] = static_cast<float>(h[i] * 0.5 / sum);
    return coeffs;
}

void HalfbandLanes::set(const HalfbandCoeffs& coeffs)
{
    for (int k = 0; k < kHalfbandHalf; ++k)
        std::fill(std::begin(c[k]), std::end(c[k]), coeffs.c[k]);
}
