#include "analysis/SecondOrderSection.h"

#include <cmath>
#include <utility>

namespace measure {

namespace {
const double kPi = std::acos(-1.0);
}

std::complex<double> SectionCoeffs::response(double hz, double rate) const {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * hz / rate);
    const std::complex<double> z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

SectionCoeffs bilinear(const AnalogueSection& s, double rate, double matchHz) {
    const double w = 2.0 * kPi * matchHz;
    const double k = w / std::tan(w / (2.0 * rate));
    const double kk = k * k;
    const double nb0 = s.n2 * kk + s.n1 * k + s.n0;
    const double nb1 = 2.0 * (s.n0 - s.n2 * kk);
    const double nb2 = s.n2 * kk - s.n1 * k + s.n0;
    const double da0 = s.d2 * kk + s.d1 * k + s.d0;
    const double da1 = 2.0 * (s.d0 - s.d2 * kk);
    const double da2 = s.d2 * kk - s.d1 * k + s.d0;
    return {nb0 / da0, nb1 / da0, nb2 / da0, da1 / da0, da2 / da0};
}

SectionCoeffs butterworthLowpass(double cornerHz, double rate) {
    const double w = 2.0 * kPi * cornerHz;
    return bilinear({0.0, 0.0, w * w, 1.0, w * std::sqrt(2.0), w * w}, rate, cornerHz);
}

std::vector<SectionCoeffs> butterworthLowpassCascade(int order, double cornerHz, double rate) {
    const double w = 2.0 * kPi * cornerHz;
    std::vector<SectionCoeffs> sections;
    for (int k = 0; k < order / 2; ++k) {
        // Pole pair with real part -w sin(phi): s^2 + 2 sin(phi) w s + w^2.
        const double phi = kPi * (2.0 * k + 1.0) / (2.0 * order);
        sections.push_back(bilinear({0.0, 0.0, w * w, 1.0, 2.0 * std::sin(phi) * w, w * w}, rate, cornerHz));
    }
    return sections;
}

SectionCascade::SectionCascade(std::vector<SectionCoeffs> sections)
    : coeffs(std::move(sections)), states(coeffs.size()) {}

double SectionCascade::step(double x) {
    for (std::size_t i = 0; i < coeffs.size(); ++i) x = states[i].step(coeffs[i], x);
    return x;
}

std::complex<double> SectionCascade::response(double hz, double rate) const {
    std::complex<double> h = 1.0;
    for (const auto& c : coeffs) h *= c.response(hz, rate);
    return h;
}

}  // namespace measure
