#include "dsp/Halfband.h"

#include <algorithm>
#include <cmath>

#include "dsp/BesselI0.h"

void designHalfbandTaps(int taps, double beta, float* c)
{
    // The ideal half-band at the odd offsets -(taps - 1) .. taps - 1, in half
    // samples, under the window.
    const double windowNorm = besselI0(beta);
    const double span = static_cast<double>(taps - 1);
    double h[32];  // taps <= 32, as HalfbandDesign holds
    double sum = 0.0;
    for (int i = 0; i < taps; ++i) {
        const double m = 2.0 * i - span;
        const double ratio = m / span;
        const double window = besselI0(beta * std::sqrt(std::max(1.0 - ratio * ratio, 0.0))) / windowNorm;
        h[i] = std::sin(m * 1.5707963267948966) / (m * 3.141592653589793) * window;
        sum += h[i];
    }
    for (int i = 0; i < taps; ++i)
        c[i] = static_cast<float>(h[i] * 0.5 / sum);
}
