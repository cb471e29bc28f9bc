#include "dsp/HissGenerator.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

#if defined(__arm__) && defined(__GNUC__) && !defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace {

constexpr double kPi = 3.141592653589793;

// The generator's step, in the same order of operations in every form.
constexpr std::uint32_t kHissMultiplier = 1664525u;
constexpr std::uint32_t kHissIncrement = 1013904223u;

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
    // A corner at or past Nyquist (a treble shelf at a low sample rate) would
    // put the pole outside the unit circle; it stays just below, as the
    // equaliser's sections do.
    const double t = std::tan(kPi * std::min(freq, 0.49 * rate) / rate);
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

void generateHiss(const HissColour& colour, HissNoise& noise, const HissStretch* stretches, int stretchCount,
                  float* out)
{
    typedef float Lanes __attribute__((vector_size(8)));
    typedef std::int32_t Whole __attribute__((vector_size(8)));
    typedef std::uint32_t Draws __attribute__((vector_size(8)));

    Draws draw = {noise.draw[0], noise.draw[1]};
    Lanes s1 = {noise.s1[0], noise.s1[1]};
    Lanes s2 = {noise.s2[0], noise.s2[1]};
    const Lanes a1 = {colour.a1, colour.a1}, a2 = {colour.a2, colour.a2};
    for (int k = 0; k < stretchCount; ++k) {
        const Lanes g = {stretches[k].gain[0], stretches[k].gain[1]};
        const Lanes b0 = colour.b0 * g, b1 = colour.b1 * g, b2 = colour.b2 * g;
        const int count = stretches[k].count;
#pragma GCC unroll 4
        for (int i = 0; i < count; ++i) {
            draw = draw * kHissMultiplier + kHissIncrement;
            const Lanes x = __builtin_convertvector((Whole)draw, Lanes);
            const Lanes y = b0 * x + s1;
            s1 = (b1 * x - a1 * y) + s2;
            s2 = b2 * x - a2 * y;
            std::memcpy(out + 2 * i, &y, sizeof y);
        }
        out += 2 * count;
    }
    noise.draw[0] = draw[0];
    noise.draw[1] = draw[1];
    noise.s1[0] = s1[0];
    noise.s1[1] = s1[1];
    noise.s2[0] = s2[0];
    noise.s2[1] = s2[1];
}

#if defined(__arm__) && defined(__GNUC__) && !defined(__aarch64__)
__attribute__((target("fpu=neon"))) void generateHissNeon(const HissColour& colour, HissNoise& noise,
                                                          const HissStretch* stretches, int stretchCount, float* out)
{
    uint32x2_t draw = vld1_u32(noise.draw);
    float32x2_t s1 = vld1_f32(noise.s1);
    float32x2_t s2 = vld1_f32(noise.s2);
    const float32x2_t a1 = vdup_n_f32(colour.a1);
    const float32x2_t a2 = vdup_n_f32(colour.a2);
    const uint32x2_t multiplier = vdup_n_u32(kHissMultiplier);
    const uint32x2_t increment = vdup_n_u32(kHissIncrement);
    for (int k = 0; k < stretchCount; ++k) {
        const float32x2_t g = vld1_f32(stretches[k].gain);
        const float32x2_t b0 = vmul_f32(vdup_n_f32(colour.b0), g);
        const float32x2_t b1 = vmul_f32(vdup_n_f32(colour.b1), g);
        const float32x2_t b2 = vmul_f32(vdup_n_f32(colour.b2), g);
        const int count = stretches[k].count;
#pragma GCC unroll 4
        for (int i = 0; i < count; ++i) {
            draw = vadd_u32(vmul_u32(draw, multiplier), increment);
            const float32x2_t x = vcvt_f32_s32(vreinterpret_s32_u32(draw));
            const float32x2_t y = vadd_f32(vmul_f32(b0, x), s1);
            s1 = vadd_f32(vsub_f32(vmul_f32(b1, x), vmul_f32(a1, y)), s2);
            s2 = vsub_f32(vmul_f32(b2, x), vmul_f32(a2, y));
            vst1_f32(out + 2 * i, y);
        }
        out += 2 * count;
    }
    vst1_u32(noise.draw, draw);
    vst1_f32(noise.s1, s1);
    vst1_f32(noise.s2, s2);
}
#endif
