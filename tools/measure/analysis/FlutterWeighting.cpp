#include "analysis/FlutterWeighting.h"

#include <cmath>
#include <complex>

namespace measure {

namespace {

const double kPi = std::acos(-1.0);

// The standard defines the weighting by its table of points, not by a network,
// so the filter is an analogue prototype fitted to the table:
//
//                       s^3 (s + z1) (s + z2)
//   H(s) = K ------------------------------------------------------
//            (s^2 + s w0/Q + w0^2) (s + p1) (s + p2) (s + p3) (s + p4)
//
// Three zeros at the origin against the resonant pair and p1 give the steep
// rise below 1 Hz (the table falls faster than 12 dB/octave towards 0.1 Hz);
// one more pole than zeros above gives the 6 dB/octave fall, and the z/p pairs
// shape the flat top and the knee around 40 to 150 Hz. The corners were fitted
// (minimax in dB) to the digital filter at the meter's 2 kHz trace rate, so
// that they allow for the bilinear transform's warping towards 200 Hz.
//
// How closely the filter follows the table (dB, at 2 kHz; at 2.5 kHz, the
// highest trace rate, only 63 to 200 Hz move, by at most 0.09 dB):
//
//   Hz     0.1    0.2    0.315  0.4    0.63   0.8    1      1.6    2
//   table  -48.0  -30.6  -19.7  -15.0  -8.4   -6.0   -4.2   -1.8   -0.9
//   filter -48.34 -30.51 -19.65 -14.83 -8.35  -6.08  -4.38  -1.72  -0.89
//
//   Hz     4      6.3    10     20     40     63     100    200
//   table  0.0    -0.9   -2.1   -5.9   -10.4  -14.2  -17.3  -23.0
//   filter 0.00   -0.71  -2.27  -5.84  -10.59 -14.01 -17.49 -22.82
//
// so within 0.2 dB of every point from 0.2 to 200 Hz (0.3 dB at 2.5 kHz) and
// 0.35 dB at 0.1 Hz, against the 0.05 dB to which the table itself is rounded.
// The top is flat: the filter is within 0.07 dB of its 4 Hz value from 3 to
// 4.2 Hz, highest (+0.03 dB) at 3.6 Hz.
constexpr double kResonanceHz = 0.4320;
constexpr double kResonanceQ = 0.7063;
constexpr double kPole1Hz = 1.733;
constexpr double kZero2Hz = 10.49;
constexpr double kPole2Hz = 6.279;
constexpr double kZero1Hz = 114.5;
constexpr double kPole3Hz = 16.46;
constexpr double kPole4Hz = 152.2;
constexpr double kReferenceHz = 4.0;

double radians(double hz) { return 2.0 * kPi * hz; }

}  // namespace

std::vector<SectionCoeffs> flutterWeightingSections(double rate) {
    const double w0 = radians(kResonanceHz);
    const double p1 = radians(kPole1Hz), p2 = radians(kPole2Hz), p3 = radians(kPole3Hz), p4 = radians(kPole4Hz);
    const double z1 = radians(kZero1Hz), z2 = radians(kZero2Hz);
    std::vector<SectionCoeffs> sections = {
        bilinear({1.0, 0.0, 0.0, 1.0, w0 / kResonanceQ, w0 * w0}, rate, kReferenceHz),
        bilinear({1.0, z2, 0.0, 1.0, p1 + p2, p1 * p2}, rate, kReferenceHz),
        bilinear({0.0, 1.0, z1, 1.0, p3 + p4, p3 * p4}, rate, kReferenceHz),
    };
    std::complex<double> atReference = 1.0;
    for (const SectionCoeffs& c : sections) atReference *= c.response(kReferenceHz, rate);
    const double gain = std::abs(atReference);
    sections[0].b0 /= gain;
    sections[0].b1 /= gain;
    sections[0].b2 /= gain;
    return sections;
}

}  // namespace measure
