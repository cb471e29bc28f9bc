/*
 * Demodulates a tone: each sample is multiplied by the carrier's cosine and negative sine, both
 * products are low-passed at full rate, and every decimation-th filtered pair gives one trace
 * sample of frequency deviation, from the phase step since the last kept pair, and of amplitude.
 */
#include "analysis/FrequencyDemodulator.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "analysis/SecondOrderSection.h"

namespace measure {

namespace {
constexpr double kBasebandCornerHz = 300.0;
constexpr int kBasebandOrder = 8;
}  // namespace

std::size_t demodulatorDecimation(double sampleRate) {
    // 48 kHz gives 24 and a 2000 Hz trace; 44.1 kHz gives 22 and about 2004.5 Hz; rates under 4
    // kHz keep every sample.
    return static_cast<std::size_t>(std::max(1.0, std::floor(sampleRate / 2000.0)));
}

DemodulatedTone demodulateTone(const float* samples, std::size_t count, double sampleRate, double carrierHz) {
    const double pi = std::acos(-1.0);
    const std::size_t decimation = demodulatorDecimation(sampleRate);
    SectionCascade lowpassI(butterworthLowpassCascade(kBasebandOrder, kBasebandCornerHz, sampleRate));
    SectionCascade lowpassQ(butterworthLowpassCascade(kBasebandOrder, kBasebandCornerHz, sampleRate));

    DemodulatedTone tone;
    tone.rate = sampleRate / static_cast<double>(decimation);
    tone.deviation.reserve(count / decimation + 1);
    tone.amplitude.reserve(count / decimation + 1);

    std::complex<double> previous = 0.0;
    const double cyclesPerSample = carrierHz / sampleRate;
    for (std::size_t n = 0; n < count; ++n) {
        // The phase is reduced to one cycle before scaling, so that it stays
        // exact to rounding over any length of signal.
        const double cycles = std::fmod(static_cast<double>(n) * cyclesPerSample, 1.0);
        const double phase = 2.0 * pi * cycles;
        const double x = samples[n];
        const double i = lowpassI.step(x * std::cos(phase));
        const double q = lowpassQ.step(-x * std::sin(phase));
        if (n % decimation != 0) continue;

        const std::complex<double> baseband(i, q);
        // The phase step in cycles times the trace rate is the offset in hertz: a 3150 Hz carrier,
        // a 2000 Hz trace and a 0.01 rad step give about 0.00101. The first pair has no
        // predecessor and yields 0.
        const double step = previous == 0.0 ? 0.0 : std::arg(baseband * std::conj(previous));
        tone.deviation.push_back(step * tone.rate / (2.0 * pi * carrierHz));
        // Mixing halves the tone's amplitude, so it is doubled back.
        tone.amplitude.push_back(2.0 * std::abs(baseband));
        previous = baseband;
    }
    return tone;
}

}  // namespace measure
