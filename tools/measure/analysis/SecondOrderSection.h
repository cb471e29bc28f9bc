// Second-order IIR sections for the analysis filters (double precision,
// direct form I, a0 = 1), designed from analogue prototypes by the bilinear
// transform.
//
// These are the measuring instrument's own filters, kept apart from the
// plug-in's DSP so that a fault there cannot hide in the measurement.
#pragma once

#include <complex>
#include <vector>

namespace measure {

struct SectionCoeffs {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    // Designed response at `hz` for a sampling rate `rate`.
    std::complex<double> response(double hz, double rate) const;
};

// Analogue section (n2 s^2 + n1 s + n0) / (d2 s^2 + d1 s + d0), s in rad/s.
struct AnalogueSection {
    double n2, n1, n0, d2, d1, d0;
};

// Bilinear transform, s = k (1 - z^-1) / (1 + z^-1), with k chosen so that the
// analogue and digital responses agree exactly at `matchHz`.
SectionCoeffs bilinear(const AnalogueSection& section, double rate, double matchHz);

// Second-order Butterworth low-pass (Q = 1/sqrt 2) by the bilinear transform.
SectionCoeffs butterworthLowpass(double cornerHz, double rate);
// Butterworth low-pass of even order 2m as m sections (Qs from the pole angles).
std::vector<SectionCoeffs> butterworthLowpassCascade(int order, double cornerHz, double rate);

struct SectionState {
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double step(const SectionCoeffs& c, double x) {
        const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A cascade of sections with their state.
class SectionCascade {
public:
    explicit SectionCascade(std::vector<SectionCoeffs> sections);
    double step(double x);
    std::complex<double> response(double hz, double rate) const;

private:
    std::vector<SectionCoeffs> coeffs;
    std::vector<SectionState> states;
};

}  // namespace measure
