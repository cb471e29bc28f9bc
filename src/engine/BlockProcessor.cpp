#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Ferrowind.h"
#include "engine/HeardSignal.h"
#if FERROWIND_HAS_NEON_FORM
#include "dsp/lanes/NeonFloat4.h"
#endif

using namespace ferrowind;

namespace {

constexpr float kInputPad = 0.56234133f;  // -5 dB before the machines
constexpr float kQuietOutput = 1e-7f;
constexpr float kSettleTolerance = 1e-4f;  // relative
constexpr float kVolumeToleranceFloor = 1e-6f;  // for targets at or near 0

// Whether the smoothing step fmaf(smoothing, target - gain, gain) gives `gain`
// again whatever the (finite, positive) smoothing: for a finite gain,
// target - gain is +0, the product +0, and +0 + gain is gain for every gain but
// -0. Most blocks run with the gains settled, and without FMA in the baseline
// instruction set the step is a library call per sample.
bool settledOn(float gain, float target) { return gain == target && std::isfinite(gain) && !std::signbit(gain); }

// A sample that is not finite would poison the machines' filter states until the
// next reset; the machines hear silence instead. A finite sample near the float
// limit would do the same once the drive and the emphasis multiply it, so the
// machines hear at most +80 dBFS, where the tape is long saturated anyway. The
// dry path keeps every sample as it came.
constexpr float kLoudestForMachines = 10000.0f;
float forMachines(float x) {
    return std::isfinite(x) ? std::clamp(x, -kLoudestForMachines, kLoudestForMachines) : 0.0f;
}
// The same per lane: clamping a finite lane with min and max keeps its bits,
// -0 included.
template <class Lanes>
Lanes forMachines(Lanes x) {
    return x.finiteOrZero().belowOr(Lanes::both(kLoudestForMachines)).aboveOr(Lanes::both(-kLoudestForMachines));
}

template <class Lanes>
float largestLane(Lanes lanes) {
    float value[4];
    lanes.store(value);
    return std::max({value[0], value[1], value[2], value[3]});
}

// The run's float stages before and after the machines, four samples at a
// time where they can, in Lanes: Float4, or NeonFloat4 on a 32-bit ARM
// processor with NEON.
template <class Lanes>
struct SubBlockStages {
    // The padded input of the machines.
    static void pad(const float* in, float* out, std::int32_t count) {
        std::int32_t i = 0;
        for (; i + 4 <= count; i += 4) (forMachines(Lanes::load(in + i)) * Lanes::both(kInputPad)).store(out + i);
        for (; i < count; ++i) out[i] = forMachines(in[i]) * kInputPad;
    }

    // What is heard (MachineAlone, DryAlone or a Blend)
    // times the volume into the outputs, and the largest |sample| of each
    // channel, each lane over its own samples first: the result is the same
    // in any order of comparison, and a NaN is passed over.
    template <class Heard>
    static void output(const Heard& heard, const float* volume, float* outL, float* outR, std::int32_t count,
                       float& peakLeft, float& peakRight) {
        Lanes runPeakLeft = Lanes::both(0.0f);
        Lanes runPeakRight = Lanes::both(0.0f);
        std::int32_t i = 0;
        for (; i + 4 <= count; i += 4) {
            const Lanes l = heard.template left<Lanes>(i) * Lanes::load(volume + i);
            const Lanes r = heard.template right<Lanes>(i) * Lanes::load(volume + i);
            l.store(outL + i);
            r.store(outR + i);
            runPeakLeft = abs(l).aboveOr(runPeakLeft);
            runPeakRight = abs(r).aboveOr(runPeakRight);
        }
        peakLeft = largestLane(runPeakLeft);
        peakRight = largestLane(runPeakRight);
        for (; i < count; ++i) {
            const float l = heard.template left<float>(i) * volume[i];
            const float r = heard.template right<float>(i) * volume[i];
            outL[i] = l;
            outR[i] = r;
            peakLeft = std::max(peakLeft, std::fabs(l));
            peakRight = std::max(peakRight, std::fabs(r));
        }
    }
};

// NEON flushes subnormals, VFP only with flush-to-zero set (as in every
// processing frame): the NEON stages run only then, when both give the same bits.
#if FERROWIND_HAS_NEON_FORM
bool neonStages() { return fastestInstructionSet() == InstructionSet::neon && flushingToZero(); }

FERROWIND_NEON_FORM void padForMachinesNeon(const float* in, float* out, std::int32_t count) {
    SubBlockStages<NeonFloat4>::pad(in, out, count);
}

template <class Heard>
FERROWIND_NEON_FORM void outputNeon(const Heard& heard, const float* volume, float* outL, float* outR,
                                    std::int32_t count, float& peakLeft, float& peakRight) {
    SubBlockStages<NeonFloat4>::output(heard, volume, outL, outR, count, peakLeft, peakRight);
}
#endif

void padForMachines(const float* in, float* out, std::int32_t count) {
#if FERROWIND_HAS_NEON_FORM
    if (neonStages()) return padForMachinesNeon(in, out, count);
#endif
    SubBlockStages<Float4>::pad(in, out, count);
}

template <class Heard>
void output(const Heard& heard, const float* volume, float* outL, float* outR, std::int32_t count, float& peakLeft,
            float& peakRight) {
#if FERROWIND_HAS_NEON_FORM
    if (neonStages()) return outputNeon(heard, volume, outL, outR, count, peakLeft, peakRight);
#endif
    SubBlockStages<Float4>::output(heard, volume, outL, outR, count, peakLeft, peakRight);
}

// Holds a run's infinite samples at the largest float of their sign. The blend
// carries the raw input, which the volume can lift past the float range: a
// finite input must never reach the host as infinity. The run's peak (NaN
// passed over) tells whether there is anything to hold, so a run within range
// costs one comparison.
void holdWithinFloatRange(float* out, std::int32_t count, float& peak) {
    constexpr float kLargest = std::numeric_limits<float>::max();
    if (!(peak > kLargest)) return;
    for (std::int32_t i = 0; i < count; ++i)
        if (std::isinf(out[i])) out[i] = std::copysign(kLargest, out[i]);
    peak = kLargest;
}

// Snaps a value that may fall to 0 (the volume, the mix) onto its target once
// within 0.01 %, or within 1e-10 of a target of 0; returns whether it did.
bool settle(float& value, float target) {
    if (!(std::fabs(value - target) < std::max(target, kVolumeToleranceFloor) * kSettleTolerance)) return false;
    value = target;
    return true;
}

// Each gain of a run: the smoothing step per sample while the gain moves, one
// value otherwise. Returns the gain after the run.
float smoothGain(float gain, float target, float smoothing, float scale, float* out, std::int32_t count) {
    if (settledOn(gain, target)) {
        const float value = gain * scale;
        std::int32_t i = 0;
        for (; i + 4 <= count; i += 4) Float4::both(value).store(out + i);
        for (; i < count; ++i) out[i] = value;
        return gain;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        gain = std::fmaf(smoothing, target - gain, gain);
        out[i] = gain * scale;
    }
    return gain;
}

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
    setCharacter();
    startCrossfadeOnModelChange();
    updateHissDirection(blockIsZero, n);
    const bool modulationActive = decideModulation(blockIsZero);
    const float mixTarget = shareReading(cell(kMix));
    const Targets targets{controlGain(kDrive), volumeReading(mixTarget == 1.0f && mixGain == 1.0f), mixTarget};
    bool changing = crossfading;

    float blockPeak = 0.0f;
    for (std::int32_t offset = 0; offset < n; offset += kSubBlock) {
        runSubBlock(inL + offset, inR + offset, outL + offset, outR + offset, offset, std::min(n - offset, kSubBlock),
                    targets, modulationActive, blockPeak);
    }
    if (settleGains(targets)) changing = true;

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

void Ferrowind::setCharacter() {
    const float hiss = characterReading(cell(kHiss), 0.0f);
    const float flutter = characterReading(cell(kFlutter), 1.0f);
    for (TapeMachine& machine : machines) machine.setCharacter(hiss, flutter);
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
void Ferrowind::runSubBlock(const float* inL, const float* inR, float* outL, float* outR, std::int32_t offset,
                            std::int32_t count, const Targets& targets, bool modulationActive, float& blockPeak) {
    // Zero-filled so that no path can hand a machine an unset sample.
    float padLeft[kSubBlock] = {};
    float padRight[kSubBlock] = {};
    float driveActive[kSubBlock] = {};
    float driveOther[kSubBlock] = {};

    TapeMachine& active = machines[activeMachine];
    TapeMachine& other = machines[1 - activeMachine];
    padForMachines(inL, padLeft, count);
    padForMachines(inR, padRight, count);
    // Both machines follow the same drive, each scaled by its own input gain.
    if (crossfading)
        smoothGain(driveGain, targets.drive, gainSmoothing, static_cast<float>(other.inputGain), driveOther, count);
    driveGain =
        smoothGain(driveGain, targets.drive, gainSmoothing, static_cast<float>(active.inputGain), driveActive, count);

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

    float volume[kSubBlock];
    volumeGain = smoothGain(volumeGain, targets.volume, gainSmoothing, 1.0f, volume, count);

    float peakLeft, peakRight;
    if (mixGain == 1.0f && targets.mix == 1.0f) {
        // The machine heard alone, through exactly the stages it has always passed.
        output(MachineAlone{padLeft, padRight}, volume, outL, outR, count, peakLeft, peakRight);
    } else {
        float scratchLeft[kSubBlock];
        float scratchRight[kSubBlock];
        const float* dryLeft = bypass.delayedInput(0, offset, count, scratchLeft);
        const float* dryRight = bypass.delayedInput(1, offset, count, scratchRight);
        if (settledOn(mixGain, targets.mix)) {
            if (mixGain == 0.0f) {
                // The dry input alone, as the power switch passes it.
                output(DryAlone{dryLeft, dryRight}, volume, outL, outR, count, peakLeft, peakRight);
            } else {
                const SteadyGains gains{kMakeUp * mixGain, 1.0f - mixGain};
                output(Blend<SteadyGains>{padLeft, padRight, dryLeft, dryRight, gains}, volume, outL, outR, count,
                       peakLeft, peakRight);
            }
        } else {
            float tapeGain[kSubBlock];
            float dryGain[kSubBlock];
            for (std::int32_t i = 0; i < count; ++i) {
                mixGain = std::fmaf(gainSmoothing, targets.mix - mixGain, mixGain);
                tapeGain[i] = kMakeUp * mixGain;
                dryGain[i] = 1.0f - mixGain;
            }
            const GlidingGains gains{tapeGain, dryGain};
            output(Blend<GlidingGains>{padLeft, padRight, dryLeft, dryRight, gains}, volume, outL, outR, count,
                   peakLeft, peakRight);
        }
        holdWithinFloatRange(outL, count, peakLeft);
        holdWithinFloatRange(outR, count, peakRight);
    }
    peakLevel[0] = std::max(peakLevel[0], peakLeft);
    peakLevel[1] = std::max(peakLevel[1], peakRight);
    blockPeak = std::max({blockPeak, peakLeft, peakRight});
}

// Snaps each smoothed value onto its target once within 0.01 %; true while any still moves.
bool Ferrowind::settleGains(const Targets& targets) {
    bool moving = false;
    if (std::fabs(driveGain - targets.drive) < targets.drive * kSettleTolerance) {
        driveGain = targets.drive;
    } else {
        moving = true;
    }
    if (!settle(volumeGain, targets.volume)) moving = true;
    if (!settle(mixGain, targets.mix)) moving = true;
    return moving;
}
