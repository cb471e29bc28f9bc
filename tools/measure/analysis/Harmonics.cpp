#include "analysis/Harmonics.h"

#include <cmath>

#include "analysis/Spectrum.h"

namespace measure {

double HarmonicReading::thd() const {
    double sum = 0.0;
    for (std::size_t k = 2; k < harmonics.size(); ++k) sum += harmonics[k] * harmonics[k];
    return fundamental > 0.0 ? std::sqrt(sum) / fundamental : 0.0;
}

double HarmonicReading::third() const {
    return harmonics.size() > 3 && fundamental > 0.0 ? harmonics[3] / fundamental : 0.0;
}

double harmonicBandHalfWidth(int k, double fundamentalHz) {
    // 0.5 % of speed deviation at flutter rates up to ~20 Hz spreads a
    // component by about +-(2 % of its frequency + 25 Hz).
    return 25.0 + 0.02 * k * fundamentalHz;
}

HarmonicReading measureHarmonics(const float* samples, std::size_t count, double sampleRate,
                                 double fundamentalHz, int highestHarmonic) {
    const Spectrum spectrum(samples, count, sampleRate);
    HarmonicReading reading;
    reading.fundamental = spectrum.amplitude(fundamentalHz, harmonicBandHalfWidth(1, fundamentalHz));
    reading.harmonics.assign(static_cast<std::size_t>(highestHarmonic + 1), 0.0);
    const double nyquist = sampleRate / 2.0;
    for (int k = 2; k <= highestHarmonic; ++k) {
        const double centre = k * fundamentalHz;
        if (centre + harmonicBandHalfWidth(k, fundamentalHz) >= nyquist) break;
        reading.harmonics[static_cast<std::size_t>(k)] =
            spectrum.amplitude(centre, harmonicBandHalfWidth(k, fundamentalHz));
    }
    return reading;
}

}  // namespace measure
