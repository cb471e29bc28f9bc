#include "dsp/FractionalDelay.h"

#include <cmath>

#include "dsp/BesselI0.h"

void buildInterpTable(InterpTable& table)
{
    constexpr double kPi = 3.141592653589793;
    constexpr double kCutoff = 0.98;  // of Nyquist
    const double windowNorm = besselI0(4.0);
    for (int i = 0; i < kInterpPhases; ++i) {
        double rowSum = 0.0;
        for (int j = 0; j < kInterpTaps; ++j) {
            const double b = static_cast<double>(j - kInterpTapsBefore) - i / 256.0;
            const double x = kPi * kCutoff * b;
            const double sinc = std::fabs(kCutoff * b) < 1e-12 ? kCutoff : std::sin(x) / x * kCutoff;
            const double edge = b / 8.0;
            const double window = std::fabs(edge) < 1.0 ? besselI0(4.0 * std::sqrt(1.0 - edge * edge)) / windowNorm : 0.0;
            table[i][j] = static_cast<float>(sinc * window);
            rowSum += table[i][j];
        }
        for (int j = 0; j < kInterpTaps; ++j)
            table[i][j] = static_cast<float>(table[i][j] / rowSum);
    }
}
