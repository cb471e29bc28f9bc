#include "analysis/FlutterWeighting.h"

#include <cmath>
#include <complex>

namespace measure {

namespace {

const double kPi = std::acos(-1.0);

// The analogue prototype of the weighting curve of IEC 60386 / DIN 45507:
//
//            s^2 (s + z)
//   H(s) = K -----------------------------
//            (s + p1)(s + p2)(s + p3)^2
//
// two zeros at the origin for the 12 dB/octave rise, one real zero and four real
// poles for the peak at 4 Hz and the 6 dB/octave fall. The standard defines the
// curve by a table of points (flutterWeightingTable below), not by a network, so
// the corner frequencies were fitted to that table (least squares in dB): the
// prototype meets every tabulated point within 0.7 dB and peaks at 4.0 Hz. The
// table stays beside the prototype so that the test holds the two together.
constexpr double kZeroHz = 12.72;
constexpr double kPole1Hz = 0.6463;
constexpr double kPole2Hz = 4.195;
constexpr double kPole3Hz = 5.8195;  // double pole
constexpr double kReferenceHz = 4.0;

std::complex<double> analogue(double hz) {
    const std::complex<double> s(0.0, 2.0 * kPi * hz);
    const double z = 2.0 * kPi * kZeroHz;
    const double p1 = 2.0 * kPi * kPole1Hz;
    const double p2 = 2.0 * kPi * kPole2Hz;
    const double p3 = 2.0 * kPi * kPole3Hz;
    return s * s * (s + z) / ((s + p1) * (s + p2) * (s + p3) * (s + p3));
}

}  // namespace

const std::vector<WeightingPoint>& flutterWeightingTable() {
    static const std::vector<WeightingPoint> table = {
        {0.2, -30.6}, {0.315, -23.9}, {0.4, -19.8}, {0.63, -13.4}, {0.8, -10.0}, {1.0, -8.0},
        {1.6, -4.0},  {2.0, -2.9},    {4.0, 0.0},   {6.3, -0.9},   {10.0, -4.2}, {20.0, -10.9},
        {40.0, -17.3}, {63.0, -21.6}, {100.0, -25.0}, {200.0, -30.6},
    };
    return table;
}

double flutterWeightingAnalogueDb(double hz) {
    return 20.0 * std::log10(std::abs(analogue(hz)) / std::abs(analogue(kReferenceHz)));
}

std::vector<SectionCoeffs> flutterWeightingSections(double rate) {
    const double z = 2.0 * kPi * kZeroHz;
    const double p1 = 2.0 * kPi * kPole1Hz;
    const double p2 = 2.0 * kPi * kPole2Hz;
    const double p3 = 2.0 * kPi * kPole3Hz;
    std::vector<SectionCoeffs> sections = {
        bilinear({1.0, 0.0, 0.0, 1.0, p1 + p2, p1 * p2}, rate, kReferenceHz),
        bilinear({0.0, 1.0, z, 1.0, 2.0 * p3, p3 * p3}, rate, kReferenceHz),
    };
    const double gain = std::abs(sections[0].response(kReferenceHz, rate) * sections[1].response(kReferenceHz, rate));
    sections[0].b0 /= gain;
    sections[0].b1 /= gain;
    sections[0].b2 /= gain;
    return sections;
}

}  // namespace measure
