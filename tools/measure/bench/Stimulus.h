// Test signals: sine tones that continue in phase from one call to the next,
// so that a stepped level sweep has no clicks.
#pragma once

#include <cstddef>
#include <vector>

namespace measure {

class ToneWriter {
public:
    explicit ToneWriter(double sampleRate) : rate(sampleRate) {}
    // Appends `count` samples of a sine of peak `amplitude` at `hz`.
    void append(std::vector<float>& signal, double hz, double amplitude, std::size_t count);
    // Starts the next tone at phase 0 (a new frequency in a stepped sweep).
    void restartPhase() { cycles = 0.0; }

private:
    double rate;
    double cycles = 0.0;  // phase in cycles, kept within [0, 1)
};

// Samples in `seconds`, at least one.
std::size_t samplesIn(double seconds, double sampleRate);

// A tone's analysis window: the first power of two that spans `seconds`.
std::size_t analysisWindow(double seconds, double sampleRate);

}  // namespace measure
