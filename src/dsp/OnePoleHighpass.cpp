#include "dsp/OnePoleHighpass.h"

#include <cmath>

void OnePoleHighpass::setCorner(double freq, double sampleRate)
{
    // Past Nyquist the tangent turns negative and the pole leaves the unit
    // circle (at a rate of a few kHz the output would grow without bound), so
    // such a corner is held at 0.49 of the rate, where the biquads hold
    // theirs. Corners up to Nyquist are designed as they are.
    if (freq > 0.5 * sampleRate) freq = 0.49 * sampleRate;
    const double t = std::tan(freq * 3.141592653589793 / sampleRate);
    g = static_cast<float>(1.0 / (1.0 + t));
    k = static_cast<float>((1.0 - t) / (1.0 + t));
}
