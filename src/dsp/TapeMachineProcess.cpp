#include <algorithm>
#include <iterator>
#include <type_traits>

#include "dsp/TapeMachine.h"
#include "dsp/StereoSection.h"
#include "dsp/lanes/StereoDouble.h"
#include "dsp/lanes/StereoFloat.h"
#if FERROWIND_HAS_NEON_FORM
#include "dsp/lanes/NeonFloat4.h"
#endif

// A run of up to 64 samples goes in three passes: the saturator side (up to
// de-emphasis) control block by control block, the equaliser cascade over the
// whole run, and the band gains and the tape delay control block by control
// block. Nothing feeds back from a later pass into an earlier one: the delay
// line is read at least 10 samples behind the write, and the control tick
// reads only detectors the first pass feeds (the treble's and the hiss's).
// Every sample sees the same operations in the same order as in one pass,
// while each pass keeps its filter states in registers and its loop free of
// the others' latency. The
// double sections run both channels side by side in StereoDouble lanes; the
// oversampler, the curve, the 16-tap read and the ramps use Lanes: Float4, or
// on 32-bit ARM NeonFloat4 in the NEON form.

namespace {

constexpr int kBlock = TapeMachine::kControlBlock;

// Where a sample sits in its control block: every interpolated value is
// start + f * span with f = (phase + 1) / 16, exact in float. Four entries
// past the block serve the unused lanes of a last group of four.
struct BlockFractions {
    float f[kBlock + 4];

    constexpr BlockFractions() : f()
    {
        for (int phase = 0; phase < kBlock + 4; ++phase)
            f[phase] = static_cast<float>(phase + 1) * 0.0625f;
    }
};
constexpr BlockFractions kBlockFractions;

// Treble stage, pre-emphasis, drive and the oversampled saturator; leaves
// y / drive, the input of de-emphasis, in `equalised`. The recursive part runs
// sample by sample; the oversampler (the standard 2x pair or the 8x cascade),
// the curve and the division by the drive run four samples of one channel at
// a time. With hiss, the input's energy
// feeds the hiss's rise with the signal.
template <class Lanes, bool kTrebleStage, bool kHiss>
void saturate(TapeMachine& m, const float* inL, const float* inR, int count, const float* saturatorGain,
              StereoDouble* equalised)
{
    const StereoSection emphasis = m.emphasisSection;
    BiquadState* const state = m.emphasisState;
    StereoDouble x1(state[0].x1, state[1].x1), x2(state[0].x2, state[1].x2);
    StereoDouble y1(state[0].y1, state[1].y1), y2(state[0].y2, state[1].y2);

    // The treble stage's high-pass and gain, both channels side by side.
    StereoOnePoleHighpass treble(m.treble);
    StereoDouble energy(m.hfEnergy[0], m.hfEnergy[1]);
    const StereoFloat trebleStart(m.hfGainPrev[0], m.hfGainPrev[1]);
    const StereoFloat trebleSpan(m.hfGain[0] - m.hfGainPrev[0], m.hfGain[1] - m.hfGainPrev[1]);
    StereoFloat hissEnergy(m.hissEnergy[0], m.hissEnergy[1]);

    const int phase = m.controlPhase;
    const bool high = m.quality == TapeQuality::High;
    float highInput[TapeMachine::kChannels][kBlock];
    float* const upL = high ? highInput[0] : m.oversampler[0].interpolator.input();
    float* const upR = high ? highInput[1] : m.oversampler[1].interpolator.input();
    // Lanes past `count` divide by 1 rather than read past the caller's gains.
    float drive[kBlock];
    std::fill(drive, drive + kBlock, 1.0f);
    std::copy(saturatorGain, saturatorGain + count, drive);

    for (int i = 0; i < count; ++i) {
        StereoFloat x(inL[i], inR[i]);
        if constexpr (kHiss)
            hissEnergy = hissEnergy + x * x;
        if constexpr (kTrebleStage) {
            const StereoFloat f = StereoFloat::both(kBlockFractions.f[phase + i]);
            const StereoFloat h = treble.step(x);
            const StereoDouble hWide = h.widened();
            energy = energy + hWide * hWide;
            x = x + ((trebleStart + f * trebleSpan) - StereoFloat::both(1.0f)) * h;
        }

        const StereoDouble xWide = x.widened();
        const StereoDouble emphasised = emphasis.output(xWide, x1, x2, y1, y2);
        x2 = x1;
        x1 = xWide;
        y2 = y1;
        y1 = emphasised;
        const StereoFloat up = StereoFloat::both(drive[i]) * StereoFloat::narrowed(emphasised);
        upL[i] = up.left();
        upR[i] = up.right();
    }

    for (int c = 0; c < TapeMachine::kChannels; ++c) {
        state[c].x1 = x1.lane(c);
        state[c].x2 = x2.lane(c);
        state[c].y1 = y1.lane(c);
        state[c].y2 = y2.lane(c);
    }
    treble.storeState(m.treble);
    m.hfEnergy[0] = energy.left();
    m.hfEnergy[1] = energy.right();
    if constexpr (kHiss) {
        m.hissEnergy[0] = hissEnergy.left();
        m.hissEnergy[1] = hissEnergy.right();
    }

    // Both channels are shaped before either is decimated: a decimator loads
    // its input as vectors that straddle the shaper's stores, which the store
    // buffer cannot forward, so the other channel's work keeps it busy while
    // those stores complete.
    const ShaperLookup curve = m.shaper[m.modelIndex].lookup();
    float saturated[TapeMachine::kChannels][kBlock];
    const auto divideByDrive = [count, &drive](float* y) {
        for (int i = 0; i < count; i += 4)
            (Lanes::load(y + i) / Lanes::load(drive + i)).store(y + i);
    };
    if (high) {
        for (int c = 0; c < TapeMachine::kChannels; ++c) {
            m.highOversampler[c].template run<Lanes>(highInput[c], count, curve, saturated[c]);
            divideByDrive(saturated[c]);
        }
    } else {
        for (int c = 0; c < TapeMachine::kChannels; ++c) {
            float odd[kBlock], even[kBlock];
            m.oversampler[c].interpolator.run<Lanes>(count, odd, even);
            float* const shapedOdd = m.oversampler[c].decimator.oddInput();
            float* const shapedEven = m.oversampler[c].decimator.evenInput();
            for (int i = 0; i < count; i += 4) {
                curve.shape(Lanes::load(odd + i)).store(shapedOdd + i);
                curve.shape(Lanes::load(even + i)).store(shapedEven + i);
            }
        }
        for (int c = 0; c < TapeMachine::kChannels; ++c) {
            m.oversampler[c].decimator.run<Lanes>(count, saturated[c]);
            divideByDrive(saturated[c]);
        }
    }
    for (int i = 0; i < count; ++i)
        equalised[i] = StereoDouble(static_cast<double>(saturated[0][i]), static_cast<double>(saturated[1][i]));
}

// The equaliser's section states, per channel in the order the sections run.
struct EqualiserStates {
    BiquadState* const section[TapeMachine::kChannels][TapeMachine::kEqualiserSections];

    explicit EqualiserStates(TapeMachine& m)
        : section{{&m.deEmphasisState[0], &m.dcBlockState[0], &m.toneState[0][0], &m.toneState[0][1],
                   &m.toneState[0][2], &m.toneState[0][3], &m.toneState[0][4], &m.toneState[0][5],
                   &m.toneState[0][6]},
                  {&m.deEmphasisState[1], &m.dcBlockState[1], &m.toneState[1][0], &m.toneState[1][1],
                   &m.toneState[1][2], &m.toneState[1][3], &m.toneState[1][4], &m.toneState[1][5],
                   &m.toneState[1][6]}}
    {
    }
};

// The equaliser a sample at a time through all nine sections.
void equaliseSampleBySample(TapeMachine& m, StereoDouble* equalised, int count)
{
    constexpr int kSections = TapeMachine::kEqualiserSections;
    const StereoSection* const sections = m.equaliserSections;
    const EqualiserStates states(m);

    // In series, a section's output history is the next one's input history,
    // so ten pairs of values hold the whole cascade: at boundary b (the input
    // of section b, the output of section b - 1) the last value and the one
    // before. Instead of moving every pair each sample, two arrays take turns
    // at holding the last values.
    StereoDouble a[kSections + 1], b[kSections + 1];
    a[0] = StereoDouble(states.section[0][0]->x1, states.section[1][0]->x1);
    b[0] = StereoDouble(states.section[0][0]->x2, states.section[1][0]->x2);
    for (int s = 0; s < kSections; ++s) {
        a[s + 1] = StereoDouble(states.section[0][s]->y1, states.section[1][s]->y1);
        b[s + 1] = StereoDouble(states.section[0][s]->y2, states.section[1][s]->y2);
    }

    // One sample through all sections; the value before last becomes the last.
    const auto cascade = [&sections](StereoDouble x, StereoDouble* last, StereoDouble* beforeLast) {
#pragma GCC unroll 9
        for (int s = 0; s < kSections; ++s) {
            const StereoDouble y = sections[s].output(x, last[s], beforeLast[s], last[s + 1], beforeLast[s + 1]);
            beforeLast[s] = x;
            x = y;
        }
        beforeLast[kSections] = x;
        return x;
    };

    int i = 0;
    for (; i + 1 < count; i += 2) {
        equalised[i] = cascade(equalised[i], a, b);
        equalised[i + 1] = cascade(equalised[i + 1], b, a);
    }
    const bool odd = i < count;
    if (odd)
        equalised[i] = cascade(equalised[i], a, b);

    const StereoDouble* last = odd ? b : a;
    const StereoDouble* beforeLast = odd ? a : b;
    for (int s = 0; s < kSections; ++s) {
        for (int c = 0; c < TapeMachine::kChannels; ++c) {
            BiquadState& state = *states.section[c][s];
            state.x1 = last[s].lane(c);
            state.x2 = beforeLast[s].lane(c);
            state.y1 = last[s + 1].lane(c);
            state.y2 = beforeLast[s + 1].lane(c);
        }
    }
}

// The equaliser a section at a time over the whole run.
void equaliseSectionBySection(TapeMachine& m, StereoDouble* equalised, int count)
{
    constexpr int kSections = TapeMachine::kEqualiserSections;
    const StereoSection* const sections = m.equaliserSections;
    const EqualiserStates states(m);

    for (int s = 0; s < kSections; ++s) {
        const StereoSection section = sections[s];
        BiquadState& left = *states.section[0][s];
        BiquadState& right = *states.section[1][s];
        StereoDouble x1(left.x1, right.x1), x2(left.x2, right.x2);
        StereoDouble y1(left.y1, right.y1), y2(left.y2, right.y2);
        int i = 0;
        // Two samples a step, so that the histories take turns instead of moving.
        for (; i + 1 < count; i += 2) {
            const StereoDouble xa = equalised[i];
            const StereoDouble xb = equalised[i + 1];
            const StereoDouble ya = section.output(xa, x1, x2, y1, y2);
            const StereoDouble yb = section.output(xb, xa, x1, ya, y1);
            equalised[i] = ya;
            equalised[i + 1] = yb;
            x2 = xa;
            x1 = xb;
            y2 = ya;
            y1 = yb;
        }
        if (i < count) {
            const StereoDouble x = equalised[i];
            const StereoDouble y = section.output(x, x1, x2, y1, y2);
            equalised[i] = y;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
        }
        left.x1 = x1.left();
        left.x2 = x2.left();
        left.y1 = y1.left();
        left.y2 = y2.left();
        right.x1 = x1.right();
        right.x2 = x2.right();
        right.y1 = y1.right();
        right.y2 = y2.right();
    }
}

// De-emphasis and the playback equaliser, nine sections in series; the result
// replaces `equalised`. The output gain comes in the last pass. Every sample
// meets the same operations in the same order in either order of work; which
// costs less depends on the registers. A sample at a time through all nine
// sections keeps the cascade's histories in registers on x86_64 (and most
// coefficients in the AVX-512 form). On ARM they do not fit with the
// coefficients and were reloaded and stored every sample, most of all by
// armhf's scalar doubles; a section at a time keeps one section's
// coefficients and histories in registers while the run streams through it.
#if defined(__x86_64__)
constexpr bool kEqualiseSampleBySample = true;
#else
constexpr bool kEqualiseSampleBySample = false;
#endif

void equalise(TapeMachine& m, StereoDouble* equalised, int count)
{
    if constexpr (kEqualiseSampleBySample)
        equaliseSampleBySample(m, equalised, count);
    else
        equaliseSectionBySection(m, equalised, count);
}

// What the last pass takes from a control block: where the block starts, its
// length, and the ramps towards the last tick's targets. Taken when the block
// begins, as the run's next tick comes before the last pass reaches the block.
struct PlaybackBlock {
    int phase;
    int count;
    float delayStart, delaySpan;
    float lowStart, lowSpan;
    float highStart, highSpan;
    // The hiss's gain per channel over the block: its level, the share, the
    // rise with the signal and the fade as the block's tick left them. They
    // move by small steps from block to block, which noise does not reveal.
    HissStretch hiss;

    PlaybackBlock() = default;
    PlaybackBlock(const TapeMachine& m, int blockCount)
        : phase(m.controlPhase), count(blockCount), delayStart(m.delayPrev), delaySpan(m.delay - m.delayPrev),
          lowStart(m.lowBandGainPrev), lowSpan(m.lowBandGain - m.lowBandGainPrev), highStart(m.highBandGainPrev),
          highSpan(m.highBandGain - m.highBandGainPrev)
    {
        const float level = static_cast<float>(m.hissAmplitude) * m.hissShare * m.hissFade;
        hiss = {{m.hissGain[0] * level, m.hissGain[1] * level}, blockCount};
    }
};

// Applies the output gain to the equaliser's output, splits it into two bands
// with their wobble and dropout gains, adds the hiss, writes the tape delay
// line and reads it at the wandering position.
template <class Lanes, bool kHiss>
void playBack(TapeMachine& m, const PlaybackBlock& block, const StereoDouble* equalised, const float* hiss, float* outL,
              float* outR)
{
    const int count = block.count;
    const float delayStart = block.delayStart;
    const float delaySpan = block.delaySpan;
    const float lowStart = block.lowStart;
    const float lowSpan = block.lowSpan;
    const float highStart = block.highStart;
    const float highSpan = block.highSpan;
    const StereoDouble outputGain = StereoDouble::both(m.outputGain);
    StereoOnePoleHighpass split(m.split);  // both channels side by side
    float* const out[TapeMachine::kChannels] = {outL, outR};
    const int phase = block.phase;

    // What each sample takes from the control values, four samples at a time:
    // the read position with its taps, and the two band gains.
    FractionalDelayTap taps[kBlock];
    float lowGain[kBlock], highGain[kBlock];
    for (int i = 0; i < count; i += 4) {
        std::int32_t write[4];
        for (int k = 0; k < 4; ++k)
            write[k] = (m.writeIndex + i + k) & kDelayLineMask;
        const Lanes f = Lanes::load(kBlockFractions.f + phase + i);
        const Lanes readPosition = Lanes::fromInts(write) - (Lanes::both(delayStart) + f * Lanes::both(delaySpan));
        locateFractionalDelays(readPosition, taps + i);
        (Lanes::both(lowStart) + f * Lanes::both(lowSpan)).store(lowGain + i);
        (Lanes::both(highStart) + f * Lanes::both(highSpan)).store(highGain + i);
    }

    // Locals, written back at the end: the output stores could alias the
    // members as far as the compiler knows, and would reload them every sample.
    int write = m.writeIndex;

    for (int i = 0; i < count; ++i) {
        const StereoFloat z = StereoFloat::narrowed(equalised[i] * outputGain);
        const StereoFloat high = split.step(z);
        StereoFloat mixed = (z - high) * StereoFloat::both(lowGain[i]) + high * StereoFloat::both(highGain[i]);

        if constexpr (kHiss)
            mixed = mixed + StereoFloat::load(hiss + 2 * i);
        float sample[TapeMachine::kChannels] = {mixed.left(), mixed.right()};

        // The read is at least 10 samples behind, so it never reaches the
        // sample written here.
        m.delayLine[0][write] = sample[0];
        m.delayLine[1][write] = sample[1];
        sumTrees(fractionalDelayPartialSums<Lanes>(m.interpTable, m.delayLine[0], taps[i]),
                 fractionalDelayPartialSums<Lanes>(m.interpTable, m.delayLine[1], taps[i]), out[0][i], out[1][i]);

        write = (write + 1) & kDelayLineMask;
    }
    m.writeIndex = write;
    split.storeState(m.split);
}

}  // namespace

void TapeMachine::process(const float* inL, const float* inR, float* outL, float* outR, int count,
                          const float* saturatorGain, bool modulationActive)
{
#if FERROWIND_HAS_AVX512_FORM
    if (instructions == InstructionSet::avx512 && fastestInstructionSet() == InstructionSet::avx512) {
        processBlocksAvx512(inL, inR, outL, outR, count, saturatorGain, modulationActive);
        return;
    }
#endif
#if FERROWIND_HAS_NEON_FORM
    if (instructions == InstructionSet::neon && fastestInstructionSet() == InstructionSet::neon && flushingToZero()) {
        processBlocksNeon(inL, inR, outL, outR, count, saturatorGain, modulationActive);
        return;
    }
#endif
    processBlocks<Float4>(inL, inR, outL, outR, count, saturatorGain, modulationActive);
}

#if FERROWIND_HAS_AVX512_FORM
FERROWIND_AVX512_FORM void TapeMachine::processBlocksAvx512(const float* inL, const float* inR, float* outL,
                                                             float* outR, int count, const float* saturatorGain,
                                                             bool modulationActive)
{
    processBlocks<Float4>(inL, inR, outL, outR, count, saturatorGain, modulationActive);
}
#endif

#if FERROWIND_HAS_NEON_FORM
FERROWIND_NEON_FORM void TapeMachine::processBlocksNeon(const float* inL, const float* inR, float* outL, float* outR,
                                                        int count, const float* saturatorGain, bool modulationActive)
{
    processBlocks<NeonFloat4>(inL, inR, outL, outR, count, saturatorGain, modulationActive);
}
#endif

template <class Lanes>
void TapeMachine::processBlocks(const float* inL, const float* inR, float* outL, float* outR, int count,
                                const float* saturatorGain, bool modulationActive)
{
    // The model's treble switch only changes in setModel and the hiss only
    // between runs, so each combination gets its own loop without a per-sample
    // test.
    const bool trebleStage = model->hfDynamicsEnabled != 0;

    int done = 0;
    while (done < count) {
        const bool hiss = hissOn();
        const float* runInL = inL + done;
        const float* runInR = inR + done;
        float* runOutL = outL + done;
        float* runOutR = outR + done;
        const float* runGain = saturatorGain + done;
        const int remaining = count - done;
        if (trebleStage) {
            if (hiss)
                done += processRun<Lanes, true, true>(runInL, runInR, runOutL, runOutR, remaining, runGain,
                                               modulationActive);
            else
                done += processRun<Lanes, true, false>(runInL, runInR, runOutL, runOutR, remaining, runGain,
                                                modulationActive);
        } else {
            if (hiss)
                done += processRun<Lanes, false, true>(runInL, runInR, runOutL, runOutR, remaining, runGain,
                                                modulationActive);
            else
                done += processRun<Lanes, false, false>(runInL, runInR, runOutL, runOutR, remaining, runGain,
                                                 modulationActive);
        }
    }
}

// Runs up to 64 of the `count` samples, control block by control block with a
// tick at the start of each, and returns how many. The output may overwrite
// the input: the first pass reads every sample of the run before the last
// pass writes any.
template <class Lanes, bool kTrebleStage, bool kHiss>
int TapeMachine::processRun(const float* inL, const float* inR, float* outL, float* outR, int count,
                            const float* saturatorGain, bool modulationActive)
{
    constexpr int kRunLength = 4 * kControlBlock;
    StereoDouble equalised[kRunLength];
    PlaybackBlock blocks[kRunLength / kControlBlock + 1];  // a run may begin and end mid-block
    int blockCount = 0;
    int length = 0;
    do {
        if (controlPhase == 0)
            updateControl(modulationActive);
        // Up to the end of the current control block, which may have begun in
        // an earlier call.
        const int n = std::min({kControlBlock - controlPhase, count - length, kRunLength - length});
        blocks[blockCount++] = PlaybackBlock(*this, n);
        saturate<Lanes, kTrebleStage, kHiss>(*this, inL + length, inR + length, n, saturatorGain + length, equalised + length);
        controlPhase = (controlPhase + n) & (kControlBlock - 1);
        length += n;
    } while (length < count && length < kRunLength);

    equalise(*this, equalised, length);

    // The run's hiss, made before the last pass so that its recursion runs alone.
    [[maybe_unused]] float hiss[2 * kRunLength];
    if constexpr (kHiss) {
        HissStretch stretches[std::size(blocks)];
        for (int b = 0; b < blockCount; ++b)
            stretches[b] = blocks[b].hiss;
#if FERROWIND_HAS_NEON_FORM
        if constexpr (std::is_same_v<Lanes, NeonFloat4>)
            generateHissNeon(hissColour, hissNoise, stretches, blockCount, hiss);
        else
#endif
            generateHiss(hissColour, hissNoise, stretches, blockCount, hiss);
    }

    int start = 0;
    for (int b = 0; b < blockCount; ++b) {
        playBack<Lanes, kHiss>(*this, blocks[b], equalised + start, hiss + 2 * start, outL + start, outR + start);
        start += blocks[b].count;
    }
    return length;
}
