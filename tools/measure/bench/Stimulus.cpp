#include "bench/Stimulus.h"

#include <algorithm>
#include <cmath>

#include "analysis/Fft.h"
#include "bench/Device.h"

namespace measure {

double amplitudeOf(double dbfs) { return std::pow(10.0, dbfs / 20.0); }
double dbfsOf(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-30)); }
double dbfsOfRms(double rms) { return dbfsOf(rms * std::sqrt(2.0)); }

void ToneWriter::append(std::vector<float>& signal, double hz, double amplitude, std::size_t count) {
    const double pi = std::acos(-1.0);
    const double step = hz / rate;
    signal.reserve(signal.size() + count);
    for (std::size_t n = 0; n < count; ++n) {
        signal.push_back(static_cast<float>(amplitude * std::sin(2.0 * pi * cycles)));
        cycles = std::fmod(cycles + step, 1.0);
    }
}

std::size_t samplesIn(double seconds, double sampleRate) {
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(seconds * sampleRate)));
}

std::size_t analysisWindow(double seconds, double sampleRate) {
    return nextPowerOfTwo(samplesIn(seconds, sampleRate));
}

}  // namespace measure
