#include "agree/Signals.h"

namespace agree {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLn1000 = 6.907755278982137;  // ln(20000 Hz / 20 Hz)

// Marsaglia's xorshift32; the seed only has to be fixed and non-zero.
struct XorShift32 {
    std::uint32_t state = 0x9E3779B9u;
    float nextBipolar() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits are exact in a float: [-1, 1) in steps of 2^-23.
        return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
};

// exp(x): halve the argument until the Taylor series converges
// quickly, then square back up.
double exactOpsExp(double x) {
    int halvings = 0;
    while (x > 1.0 / 1024.0 || x < -1.0 / 1024.0) {
        x *= 0.5;
        ++halvings;
    }
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 8; ++n) {
        term *= x / n;
        sum += term;
    }
    for (int i = 0; i < halvings; ++i) sum *= sum;
    return sum;
}

// sin(x) for x in [-pi, pi): fold into [-pi/2, pi/2], then a Taylor series to x^17
// (error below 1e-11 there).
double exactOpsSin(double x) {
    if (x > kPi / 2) x = kPi - x;
    if (x < -kPi / 2) x = -kPi - x;
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 3; n <= 17; n += 2) {
        term *= -x2 / (n * (n - 1));
        sum += term;
    }
    return sum;
}

}  // namespace

StereoSignal whiteNoise(std::size_t frames) {
    StereoSignal s{std::vector<float>(frames), std::vector<float>(frames)};
    XorShift32 random;
    for (std::size_t i = 0; i < frames; ++i) {
        s.left[i] = 0.5f * random.nextBipolar();
        s.right[i] = 0.5f * random.nextBipolar();
    }
    return s;
}

StereoSignal logSweep(std::size_t frames, double sampleRate) {
    StereoSignal s{std::vector<float>(frames), std::vector<float>(frames)};
    // The instantaneous frequency grows by a constant factor per sample; the phase
    // accumulates it and wraps, so the sine argument stays in [-pi, pi).
    const double growth = exactOpsExp(kLn1000 / static_cast<double>(frames));
    double frequency = 20.0;
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double value = exactOpsSin(phase);
        s.left[i] = static_cast<float>(0.5 * value);
        s.right[i] = static_cast<float>(-0.35 * value);
        phase += 2.0 * kPi * frequency / sampleRate;
        if (phase >= kPi) phase -= 2.0 * kPi;
        frequency *= growth;
    }
    return s;
}

StereoSignal impulseTrain(std::size_t frames) {
    StereoSignal s{std::vector<float>(frames), std::vector<float>(frames)};
    for (std::size_t i = 100; i < frames; i += 4096) s.left[i] = 1.0f;
    for (std::size_t i = 2148; i < frames; i += 4096) s.right[i] = 1.0f;
    return s;
}

StereoSignal silence(std::size_t frames) {
    return StereoSignal{std::vector<float>(frames), std::vector<float>(frames)};
}

}  // namespace agree
