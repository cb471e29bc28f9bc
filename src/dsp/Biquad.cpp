#include "dsp/Biquad.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct SectionAngle {
    double cs;
    double sn;
};

SectionAngle angleOf(double freq, double sampleRate)
{
    const double w = kTwoPi * std::min(freq, 0.49 * sampleRate) / sampleRate;
    return {std::cos(w), std::sin(w)};
}

BiquadCoeffs normalise(double b0, double b1, double b2, double a0, double a1, double a2)
{
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

}  // namespace

double BiquadCoeffs::magnitudeAt(double freq, double sampleRate) const
{
    // H(z) at z = e^jw, numerator and denominator as complex numbers.
    const double w = kTwoPi * freq / sampleRate;
    const double c1 = std::cos(w), s1 = std::sin(w);
    const double c2 = std::cos(2.0 * w), s2 = std::sin(2.0 * w);
    const double numRe = b0 + b1 * c1 + b2 * c2;
    const double numIm = -(b1 * s1 + b2 * s2);
    const double denRe = 1.0 + a1 * c1 + a2 * c2;
    const double denIm = -(a1 * s1 + a2 * s2);
    return std::sqrt((numRe * numRe + numIm * numIm) / (denRe * denRe + denIm * denIm));
}

BiquadCoeffs designHighpass(double freq, double q, double sampleRate)
{
    const auto [cs, sn] = angleOf(freq, sampleRate);
    const double alpha = sn / (2.0 * q);
    return normalise((1.0 + cs) * 0.5, -(1.0 + cs), (1.0 + cs) * 0.5, 1.0 + alpha, -2.0 * cs, 1.0 - alpha);
}

BiquadCoeffs designPeaking(double freq, double gainDb, double q, double sampleRate)
{
    const auto [cs, sn] = angleOf(freq, sampleRate);
    const double alpha = sn / (2.0 * q);
    const double a = std::pow(10.0, gainDb / 40.0);
    return normalise(1.0 + alpha * a, -2.0 * cs, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cs, 1.0 - alpha / a);
}

BiquadCoeffs designHighShelf(double freq, double gainDb, double q, double sampleRate)
{
    const auto [cs, sn] = angleOf(freq, sampleRate);
    const double alpha = sn / (2.0 * q);
    const double a = std::pow(10.0, gainDb / 40.0);
    const double root = 2.0 * std::sqrt(a) * alpha;
    return normalise(a * ((a + 1.0) + (a - 1.0) * cs + root),
                     -2.0 * a * ((a - 1.0) + (a + 1.0) * cs),
                     a * ((a + 1.0) + (a - 1.0) * cs - root),
                     (a + 1.0) - (a - 1.0) * cs + root,
                     2.0 * ((a - 1.0) - (a + 1.0) * cs),
                     (a + 1.0) - (a - 1.0) * cs - root);
}

BiquadCoeffs designLowShelf(double freq, double gainDb, double q, double sampleRate)
{
    const auto [cs, sn] = angleOf(freq, sampleRate);
    const double alpha = sn / (2.0 * q);
    const double a = std::pow(10.0, gainDb / 40.0);
    const double root = 2.0 * std::sqrt(a) * alpha;
    return normalise(a * ((a + 1.0) - (a - 1.0) * cs + root),
                     2.0 * a * ((a - 1.0) - (a + 1.0) * cs),
                     a * ((a + 1.0) - (a - 1.0) * cs - root),
                     (a + 1.0) + (a - 1.0) * cs + root,
                     -2.0 * ((a - 1.0) + (a + 1.0) * cs),
                     (a + 1.0) + (a - 1.0) * cs - root);
}

BiquadCoeffs designInverse(const BiquadCoeffs& section)
{
    return {1.0 / section.b0, section.a1 / section.b0, section.a2 / section.b0, section.b1 / section.b0,
            section.b2 / section.b0};
}
