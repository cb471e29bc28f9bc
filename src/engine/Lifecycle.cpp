#include <algorithm>
#include <cmath>

#include "engine/Ferrowind.h"

using namespace ferrowind;

namespace {

// Rates at or below this are not believed (zero, negative, a missing answer).
constexpr double kLowestSampleRate = 1000.0;
constexpr double kFallbackSampleRate = 44100.0;
// Rates above this are clamped: every length derived from the rate then fits
// 32 bits on every target, and no host runs faster.
constexpr double kHighestSampleRate = 1536000.0;

double usableSampleRate(double rate) {
    if (!(rate > kLowestSampleRate)) return kFallbackSampleRate;  // also not a number
    return std::min(rate, kHighestSampleRate);
}

// A duration in samples, rounded half away from zero.
std::int32_t samples(double exact) { return static_cast<std::int32_t>(std::lround(exact)); }

}  // namespace

void Ferrowind::prepare(std::int32_t maxBlockSize, double rate) {
    engineSampleRate = usableSampleRate(rate);
    machines[0].prepare(engineSampleRate);
    machines[1].prepare(engineSampleRate);
    bypass.prepare(maxBlockSize, kFerrowindLatency, engineSampleRate);

    gainSmoothing = static_cast<float>(1.0 - std::exp(-1.0 / (engineSampleRate * 0.02)));  // 20 ms
    meterInterval = std::max(samples(engineSampleRate * ferrowind::kFaceTickSeconds), 1);     // 40 ms
    zeroRunLimit = samples(engineSampleRate);                                             // 1 s
    signalHoldLength = samples(engineSampleRate * 0.25);                                  // 250 ms
    powerFadeLength = static_cast<std::int32_t>(std::ceil(engineSampleRate * 0.01)) + 1;  // 10 ms + 1
    crossfadeLength = std::max(samples(engineSampleRate * 0.03), 1);                      // 30 ms
    // One second of idle output plus the dry path's delay, so the dry ring holds
    // only zeros by the time the engine sleeps; never below 8192.
    sleepThreshold = std::max(samples(engineSampleRate), 8065) + kFerrowindLatency;

    reset();
}

void Ferrowind::reset() {
    activeMachine = 0;
    setCharacter();  // before the machine's reset, which starts it at these
    machines[0].setModel(modelReading(cell(kTape)));
    machines[0].reset();
    crossfadeHold = 0;
    crossfadePosition = 0;
    crossfading = false;

    driveGain = controlGain(kDrive);  // gains jump: a loaded program applies at once
    mixGain = shareReading(cell(kMix));
    volumeGain = volumeReading(mixGain == 1.0f);

    signalHold = 0;
    meterCountdown = 0;
    hubAngle[0] = hubAngle[1] = 0.0;
    zeroRun = zeroRunLimit;  // as if silent for a full second: the hiss stays out
    peakLevel[0] = peakLevel[1] = 0.0f;
    meterLevel[0] = meterLevel[1] = -40.0f;
    // Impossible values make the next meter update publish every display value.
    counterDigit[0] = counterDigit[1] = counterDigit[2] = -1;
    hubFrame[0] = hubFrame[1] = -1;
    meterPublished[0] = meterPublished[1] = -1000.0f;
    outputQuiet = true;
    signalPresent = false;
    setHissFade(-1);

    const bool on = powerReading(cell(kPower));
    bypass.reset(on);
    powerFadeCountdown = 0;
    powerOn = on;

    asleep = false;
    quietRun = 0;
    sleptSamples = 0;
    announcePending = true;
}
