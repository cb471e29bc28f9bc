#include "dsp/OnePoleHighpass.h"

#include <cmath>

void OnePoleHighpass::setCorner(double freq, double sampleRate)
{
    const double t = std::tan(freq * 3.141592653589793 / sampleRate);
    g = static_cast<float>(1.0 / (1.0 + t));
    k = static_cast<float>((1.0 - t) / (1.0 + t));
}
