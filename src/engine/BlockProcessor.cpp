#include <algorithm>
#include <cmath>

#include "engine/Ferrowind.h"

using namespace ferrowind;

namespace {

constexpr float kInputPad = 0.56234133f;  // -5 dB before the machines
constexpr float kMakeUp = 1.7782794f;     // +5 dB after them
constexpr float kQuietOutput = 1e-7f;
constexpr float kSettleTolerance = 1e-4f;  // relative
constexpr float kVolumeToleranceFloor = 1e-6f;

// A sample that is not finite would poison the machines' filter states until the
// next reset; the machines hear silence instead. A finite sample near the float
// limit would do the same once the drive and the emphasis multiply it, so the
// machines hear at most +80 dBFS, where the tape is long saturated anyway. The
// dry path keeps every sample as it came.
constexpr float kLoudestForMachines = 10000.0f;
float forMachines(float x) {
    return std::isfinite(x) ? std::clamp(x, -kLoudestForMachines, kLoudestForMachines) : 0.0f;
}

// Whether the smoothing step fmaf(smoothing, target - gain, gain) gives `gain`
// again whatever the (finite, positive) smoothing: for a finite gain target -
// gain is +0, the product +0, and +0 + gain is gain for every gain but -0. Most blocks run with
// the gains settled, and without FMA in the baseline instruction set the step
// is a library call per sample.
bool settledOn(float gain, float target) { return gain == target && std::isfinite(gain) && !std::signbit(gain); }

}  // namespace

void Ferrowind::process(const kesto::ProcessContext& context) {
    if (context.numOutputs < 2 || context.inputs == nullptr || context.numInputs < 2) return;
    if (context.outputs == nullptr) return;
    const float* inL = context.inputs[0];
    const float* inR = context.inputs[1];
    float* outL = context.outputs[0];
    float* outR = context.outputs[1];
    if (inL == nullptr || inR == nullptr || outL == nullptr || outR == nullptr) return;

    // A host may exceed the block size it announced; the dry path is exact only
    // for blocks that fit its ring, so a longer block runs as consecutive slices.
    const std::int32_t n = context.numSamples;
    const std::int32_t longest = bypass.ringSize > 0 ? bypass.longestBlock() : n;
    for (std::int32_t offset = 0; offset < n; offset += longest) {
        processSlice(inL + offset, inR + offset, outL + offset, outR + offset, std::min(longest, n - offset));
    }
}

void Ferrowind::processSlice(const float* inL, const float* inR, float* outL, float* outR, std::int32_t n) {
    const bool blockIsZero = scanInput(inL, inR, n);
    if (answerFromSleep(blockIsZero, outL, outR, n)) return;

    bypass.write(inL, inR, n);
    notePowerEdge();
    startCrossfadeOnModelChange();
    updateHissDirection(blockIsZero, n);
    const bool modulationActive = decideModulation(blockIsZero);
    const float driveTarget = controlGain(kDrive);
    const float volumeTarget = controlGain(kVolume);
    bool changing = crossfading;

    float blockPeak = 0.0f;
    for (std::int32_t offset = 0; offset < n; offset += kSubBlock) {
        runSubBlock(inL + offset, inR + offset, outL + offset, outR + offset, std::min(n - offset, kSubBlock),
                    driveTarget, volumeTarget, modulationActive, blockPeak);
    }
    if (settleGains(driveTarget, volumeTarget)) changing = true;

    float* outputs[2] = {outL, outR};
    bypass.apply(outputs, 2, n, powerReading(cell(kPower)));
    updateMeters(n);
    accountIdle(blockIsZero, blockPeak < kQuietOutput, modulationActive, changing, n);
    announceControls();
}

void Ferrowind::notePowerEdge() {
    const bool on = powerReading(cell(kPower));
    if (on == powerOn) return;
    powerOn = on;
    powerFadeCountdown = powerFadeLength;
}

// While a crossfade runs the tape control is not looked at; a change made
// meanwhile is compared with the new machine once the fade has ended.
void Ferrowind::startCrossfadeOnModelChange() {
    if (crossfading) return;
    const std::int32_t wanted = modelReading(cell(kTape));
    if (machines[activeMachine].modelIndex == wanted) return;
    TapeMachine& incoming = machines[1 - activeMachine];
    incoming.setModel(wanted);
    incoming.reset();
    crossfading = true;
    crossfadeHold = kCrossfadeHold;
    crossfadePosition = 0;
}

// One run of at most kSubBlock samples. The whole input run is read into the pad
// scratch before any output is written, so the outputs may be the inputs.
void Ferrowind::runSubBlock(const float* inL, const float* inR, float* outL, float* outR, std::int32_t count,
                            float driveTarget, float volumeTarget, bool modulationActive, float& blockPeak) {
    // Zero-filled so that no path can hand a machine an unset sample.
    float padLeft[kSubBlock] = {};
    float padRight[kSubBlock] = {};
    float driveActive[kSubBlock] = {};
    float driveOther[kSubBlock] = {};

    TapeMachine& active = machines[activeMachine];
    TapeMachine& other = machines[1 - activeMachine];
    const auto activeInputGain = static_cast<float>(active.inputGain);
    const auto otherInputGain = static_cast<float>(other.inputGain);
    const bool driveSettled = settledOn(driveGain, driveTarget);
    float drive = driveGain;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!driveSettled) drive = std::fmaf(gainSmoothing, driveTarget - drive, drive);
        padLeft[i] = forMachines(inL[i]) * kInputPad;
        padRight[i] = forMachines(inR[i]) * kInputPad;
        driveActive[i] = drive * activeInputGain;
        driveOther[i] = drive * otherInputGain;
    }
    driveGain = drive;

    if (!crossfading) {
        active.process(padLeft, padRight, padLeft, padRight, count, driveActive, modulationActive);
    } else {
        float otherLeft[kSubBlock];
        float otherRight[kSubBlock];
        // The incoming machine first: the active one overwrites the padded input.
        other.process(padLeft, padRight, otherLeft, otherRight, count, driveOther, modulationActive);
        active.process(padLeft, padRight, padLeft, padRight, count, driveActive, modulationActive);
        const auto length = static_cast<float>(crossfadeLength);
        for (std::int32_t i = 0; i < count; ++i) {
            float t = 0.0f;
            if (crossfadeHold > 0) {
                --crossfadeHold;
            } else {
                t = static_cast<float>(std::min(crossfadeLength, crossfadePosition)) / length;
                if (crossfadePosition < crossfadeLength) ++crossfadePosition;
            }
            padLeft[i] += t * (otherLeft[i] - padLeft[i]);
            padRight[i] += t * (otherRight[i] - padRight[i]);
        }
        if (crossfadeHold == 0 && crossfadePosition >= crossfadeLength) {
            crossfading = false;
            activeMachine = 1 - activeMachine;
        }
    }

    // Local copies: the compiler cannot tell the outputs from the members, and
    // would reload and store them around every output sample.
    const bool volumeSettled = settledOn(volumeGain, volumeTarget);
    float volume = volumeGain;
    float peakLeft = peakLevel[0];
    float peakRight = peakLevel[1];
    float peak = blockPeak;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!volumeSettled) volume = std::fmaf(gainSmoothing, volumeTarget - volume, volume);
        const float l = (padLeft[i] * kMakeUp) * volume;
        const float r = (padRight[i] * kMakeUp) * volume;
        outL[i] = l;
        outR[i] = r;
        peakLeft = std::max(peakLeft, std::fabs(l));
        peakRight = std::max(peakRight, std::fabs(r));
        peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
    }
    volumeGain = volume;
    peakLevel[0] = peakLeft;
    peakLevel[1] = peakRight;
    blockPeak = peak;
}

// Snaps each gain onto its target once within 0.01 %; true while either still moves.
bool Ferrowind::settleGains(float driveTarget, float volumeTarget) {
    bool moving = false;
    if (std::fabs(driveGain - driveTarget) < driveTarget * kSettleTolerance) {
        driveGain = driveTarget;
    } else {
        moving = true;
    }
    if (std::fabs(volumeGain - volumeTarget) < std::max(volumeTarget, kVolumeToleranceFloor) * kSettleTolerance) {
        volumeGain = volumeTarget;
    } else {
        moving = true;
    }
    return moving;
}
