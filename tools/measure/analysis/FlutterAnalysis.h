// Wow and flutter of a recorded test tone, read the way an IEC 60386 flutter
// meter reads it: demodulate, weight, then take the two-sigma peak and the RMS.
#pragma once

#include <cstddef>
#include <vector>

namespace measure {

// All deviations are fractions of nominal speed (0.001 = 0.1 %).
struct FlutterReading {
    double weightedPeak = 0.0;    // two-sigma: exceeded by |deviation| 5 % of the time
    double weightedRms = 0.0;
    double unweightedPeak = 0.0;  // two-sigma, no weighting (0.5 Hz to 300 Hz)
    double drift = 0.0;           // half the peak-to-peak of the part below 0.5 Hz
    double speedError = 0.0;      // mean deviation: the speed offset
    double analysedSeconds = 0.0;

    double traceRate = 0.0;              // sampling rate of the trace
    std::vector<double> weightedTrace;   // the weighted deviation over the analysed span
};

// The tone starts at sample 0; the first `settleSeconds` of the demodulated and
// weighted signal (filter start-up, the device's own start) are discarded.
FlutterReading analyseFlutter(const float* samples, std::size_t count, double sampleRate, double carrierHz,
                              double settleSeconds);

// The value that |x| exceeds for `share` of the time (0.05 gives the two-sigma peak).
double exceededFor(std::vector<double> values, double share);

}  // namespace measure
