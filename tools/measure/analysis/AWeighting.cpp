#include "analysis/AWeighting.h"

#include <cmath>

namespace measure {

namespace {

// The standard's pole frequencies, in hertz, and its normalisation at 1 kHz.
constexpr double kF1 = 20.598997;
constexpr double kF2 = 107.65265;
constexpr double kF3 = 737.86223;
constexpr double kF4 = 12194.217;
constexpr double kA1000Db = -2.000;

}  // namespace

double aWeightingGain(double hz) {
    const double f2 = hz * hz;
    const double response = kF4 * kF4 * f2 * f2 /
                            ((f2 + kF1 * kF1) * std::sqrt((f2 + kF2 * kF2) * (f2 + kF3 * kF3)) * (f2 + kF4 * kF4));
    return response / std::pow(10.0, kA1000Db / 20.0);
}

}  // namespace measure
