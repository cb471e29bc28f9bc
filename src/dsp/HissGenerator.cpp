#include "dsp/HissGenerator.h"

#include <cmath>
#include <complex>

namespace {

constexpr double kPi = 3.141592653589793;

// (b0 + b1 z^-1) / (1 + a1 z^-1)
struct FirstOrder {
    double b0, b1, a1;
};

// A first-order shelf by the bilinear transform, its corner prewarped: the
// analogue low shelf (s + w g) / (s + w / g) with g = sqrt(gain) has the gain
// at DC, 1 far above and half the dB at w; the high shelf is gain times the
// low shelf of 1 / gain.
FirstOrder firstOrderShelf(double freq, double gainDb, bool high, double rate)
{
    const double t = std::tan(kPi * freq / rate);
    const double g = std::pow(10.0, gainDb / 40.0);
    const double zero = high ? t / g : t * g;
    const double pole = high ? t * g : t / g;
    const double scale = high ? g * g : 1.0;
    const double norm = 1.0 + pole;
    return {scale * (1.0 + zero) / norm, scale * (zero - 1.0) / norm, (pole - 1.0) / norm};
}

}  // namespace

HissColour designHissColour(double lowFreq, double lowGainDb, double highFreq, double highGainDb, double rate)
{
    const FirstOrder low = firstOrderShelf(lowFreq, lowGainDb, false, rate);
    const FirstOrder high = firstOrderShelf(highFreq, highGainDb, true, rate);
    // The noise is a uniform 32-bit whole number: sqrt(12) / 2^32 makes its
    // variance 1.
    const double unit = std::sqrt(12.0) / 4294967296.0;
    HissColour c;
    c.b0 = static_cast<float>(unit * low.b0 * high.b0);
    c.b1 = static_cast<float>(unit * (low.b0 * high.b1 + low.b1 * high.b0));
    c.b2 = static_cast<float>(unit * low.b1 * high.b1);
    c.a1 = static_cast<float>(low.a1 + high.a1);
    c.a2 = static_cast<float>(low.a1 * high.a1);
    return c;
}

double hissColourMagnitude(const HissColour& c, double freq, double rate)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * freq / rate);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> num = static_cast<double>(c.b0) + static_cast<double>(c.b1) * z1 +
                                     static_cast<double>(c.b2) * z2;
    const std::complex<double> den = 1.0 + static_cast<double>(c.a1) * z1 + static_cast<double>(c.a2) * z2;
    return std::abs(num / den) * 4294967296.0 / std::sqrt(12.0);
}
