#pragma once

#include <cstdint>

#include "dsp/Biquad.h"
#include "dsp/FractionalDelay.h"
#include "dsp/Halfband.h"
#include "dsp/HighOversampler.h"
#include "dsp/HissGenerator.h"
#include "dsp/InstructionSet.h"
#include "dsp/OnePoleHighpass.h"
#include "dsp/ShaperTable.h"
#include "dsp/StereoSection.h"
#include "dsp/TapeModel.h"

// The tape delay line is read this many samples behind the write position on
// average; wow and flutter move the read between 10 and 182 samples.
inline constexpr int kTapeDelayNominal = 96;

// Latency of a whole tape path: the oversampler plus the nominal tape delay.
inline constexpr int kTapeMachineLatency = kOversamplerLatency + kTapeDelayNominal;

// One complete stereo tape path (channel 0 left, 1 right) through the selected
// machine model: level-dependent treble loss, pre-emphasis, 2x (or 8x) oversampled
// saturation, de-emphasis and playback equaliser, output gain, a two-band gain
// stage carrying wobble and dropouts, and a tape delay line whose read position
// moves with wow and flutter.
//
// Lifecycle: construct -> prepare(rate) (ends with setModel + reset) -> process.
// setModel followed by reset changes the model. All of it runs on the caller's
// thread; setModel and reset must not run while process does.
//
// Memory: every table and line is a fixed-size member. A TapeMachine never
// allocates; pow/exp/trigonometry run only in prepare, setModel and the
// control tick (updateControl, once every 16 samples).
//
// Fields are public because the engine reads the detector state for its idle
// test, drives the hiss fade, and restores the write position and delay lines
// when it wakes from sleep.
struct TapeMachine {
    static constexpr int kChannels = 2;
    static constexpr int kControlBlock = 16;  // samples per control tick
    static constexpr int kFlutterSlots = 6;

    double sampleRate = 44100.0;
    double controlRate = 2756.25;  // sampleRate / 16
    std::int32_t modelIndex = 2;
    const TapeModel* model = &kTapeModels[2];

    ShaperTable shaper[kTapeModelCount];  // one per model, all built by the first prepare
    Oversampler oversampler[kChannels];          // at TapeQuality::Standard
    HighOversampler highOversampler[kChannels];  // at TapeQuality::High
    TapeQuality quality = TapeQuality::Standard;
    OnePoleHighpass treble[kChannels];  // at hfDetectFreq: detector input and treble gain carrier
    OnePoleHighpass split[kChannels];   // at bandSplitFreq: high band of the two-band stage

    BiquadState emphasisState[kChannels];
    BiquadState deEmphasisState[kChannels];
    BiquadState dcBlockState[kChannels];
    BiquadState toneState[kChannels][7];  // lowCut, lowPeak[0..3], highShelf, highPeak

    BiquadCoeffs emphasis;
    BiquadCoeffs deEmphasis;
    BiquadCoeffs dcBlock;
    BiquadCoeffs lowCut;
    BiquadCoeffs lowPeak[4];
    BiquadCoeffs highShelf;
    BiquadCoeffs highPeak;

    // The same coefficients in the lanes the process loop uses: emphasis, and
    // de-emphasis through highPeak in the order they run. Set by setModel.
    static constexpr int kEqualiserSections = 9;
    StereoSection emphasisSection;
    StereoSection equaliserSections[kEqualiserSections];

    double outputGain = 1.0;
    double hfDepth = 0.0;    // dB; 0 when the model has no treble stage
    double inputGain = 1.0;  // the engine multiplies it into the drive it passes to process

    // Treble-level detector and gain.
    double hfLevel[kChannels] = {0.0, 0.0};   // smoothed mean square of the treble signal
    double hfEnergy[kChannels] = {0.0, 0.0};  // sum of squared treble samples since the last tick
    double hfAttack = 0.1;
    double hfRelease = 0.01;
    float hfGainPrev[kChannels] = {1.0f, 1.0f};
    float hfGain[kChannels] = {1.0f, 1.0f};

    // Hiss generator. Heard as the white noise's level at 100 % (hissAmplitude)
    // times the control's share, the rise with the signal (hissGain, from the
    // input's level, hissLevel, recomputed every kHissRiseTicks ticks) and the
    // fade the engine drives; each control block takes them as its tick left
    // them.
    static constexpr int kHissRiseTicks = 32;
    HissColour hissColour;
    HissNoise hissNoise;
    double hissAmplitude = 0.0;
    float hissEnergy[kChannels] = {0.0f, 0.0f};  // sum of squared input samples since the last tick
    float hissLevel[kChannels] = {0.0f, 0.0f};   // its mean, smoothed over 50 ms
    float hissFollow = 0.0145f;                  // per tick
    std::int32_t hissRisePhase = 0;              // ticks since the rise was last computed, 0..kHissRiseTicks - 1
    float hissGainPrev[kChannels] = {1.0f, 1.0f};
    float hissGain[kChannels] = {1.0f, 1.0f};
    float hissFade = 0.0f;            // 0..1
    float hissFadeStepUp = 0.002f;    // per sample
    float hissFadeStepDown = 0.0001f;
    std::int32_t hissDirection = 0;  // +1 fade in, -1 fade out, 0 hold

    std::uint32_t controlRng = 0x12345678u;

    // Level wobble and dropouts of the two output bands.
    double wobbleNoise = 0.0;
    double wobbleSmoothing = 0.1;
    double wobbleNorm = 1.0;
    float lowBandGainPrev = 1.0f;
    float lowBandGain = 1.0f;
    float highBandGainPrev = 1.0f;
    float highBandGain = 1.0f;
    std::int32_t dropoutTick = 0;
    std::int32_t dropoutTicks = 0;  // 0: no dropout running
    double dropoutDepth = 0.0;
    double dropoutChance = 0.0;  // per tick

    // Wow and flutter.
    double wowNoise = 0.0;
    double wowSmoothing = 0.1;
    double wowNorm = 1.0;
    double wowOffset = 0.0;  // tape displacement in samples, -86..86
    double wowLeak = 0.0001;
    double flutterRe[kFlutterSlots] = {};
    double flutterIm[kFlutterSlots] = {};
    double flutterCos[kFlutterSlots] = {};
    double flutterSin[kFlutterSlots] = {};
    float delayPrev = static_cast<float>(kTapeDelayNominal);
    float delay = static_cast<float>(kTapeDelayNominal);

    // The character the engine asks for, as multiples of the model's own: the
    // hiss (0: none, the generator is skipped) and the speed deviation (1: the
    // model as it always ran). Each control tick moves the heard values towards
    // the targets (characterSmoothing, 50 ms) and reaches them exactly, so a
    // setting held still gives the same bits as if it had always been set.
    float hissShareTarget = 0.0f;
    float hissShare = 0.0f;
    double flutterScaleTarget = 1.0;
    double flutterScale = 1.0;
    double characterSmoothing = 0.1;

    float delayLine[kChannels][kDelayLineLength] = {};
    InterpTable interpTable = {};
    bool rateFreeTablesBuilt = false;  // shaper and interpTable, which no rate changes
    std::int32_t writeIndex = 0;    // 0..1023
    std::int32_t controlPhase = 0;  // 0..15

    // The compiled form process() runs; one this processor lacks runs as the
    // baseline, and so does the NEON form while flush-to-zero is off. The
    // output is the same in every form.
    InstructionSet instructions = fastestInstructionSet();

    // Sets up everything that depends on the rate (> 1000 Hz), then
    // setModel(modelIndex) and reset().
    void prepare(double newSampleRate);

    // Clamps the index to 0..2 and designs every coefficient from that model.
    // Keeps the running state; follow it with reset().
    void setModel(int index);

    // Which oversampler runs around the saturator; both have their
    // coefficients from prepare, and both delay by kOversamplerLatency. Keeps
    // the running state; follow it with reset().
    void setQuality(TapeQuality wanted) { quality = wanted; }

    // Clears all running state and reseeds the generators; keeps the rate, the
    // tables, the model and the coefficients. The character starts at its targets.
    void reset();

    // The hiss (0..2) and wow and flutter (0..2) to move towards, in multiples
    // of the model's own; values outside 0..2 are held to it.
    void setCharacter(float hissShareWanted, double flutterScaleWanted);

    // Whether the hiss generator runs: the model has one and the hiss is heard
    // or on its way in or out.
    bool hissOn() const
    {
        return model->hissEnabled != 0 && (hissShare > 0.0f || hissShareTarget > 0.0f);
    }

    // Runs `count` stereo samples. outL/outR may be inL/inR. saturatorGain holds
    // one linear gain (> 0) per sample for both channels. Control ticks run
    // every 16 samples, counted across calls.
    void process(const float* inL, const float* inR, float* outL, float* outR, int count,
                 const float* saturatorGain, bool modulationActive);

    // The control tick: new targets for the treble and hiss gains, the band
    // gains and the read delay, reached by the end of the next 16 samples.
    // With modulationActive false only the treble and hiss gains move, no
    // random numbers are drawn and the level detectors are cleared.
    void updateControl(bool modulationActive);

private:
    // The treble gain at a detector level in dB, for a model with a treble
    // stage (hfDepth != 0).
    float trebleGainAt(double levelDb) const;

    // One control tick's step of the hiss share and the flutter scale.
    void glideCharacter();

    // process() with the float stages in Lanes (Float4 in the baseline form),
    // and its entries for the other forms: AVX-512 on x86_64, NEON on 32-bit ARM.
    template <class Lanes>
    void processBlocks(const float* inL, const float* inR, float* outL, float* outR, int count,
                       const float* saturatorGain, bool modulationActive);
#if FERROWIND_HAS_AVX512_FORM
    void processBlocksAvx512(const float* inL, const float* inR, float* outL, float* outR, int count,
                             const float* saturatorGain, bool modulationActive);
#endif
#if FERROWIND_HAS_NEON_FORM
    void processBlocksNeon(const float* inL, const float* inR, float* outL, float* outR, int count,
                           const float* saturatorGain, bool modulationActive);
#endif

    template <class Lanes, bool kTrebleStage, bool kHiss>
    int processRun(const float* inL, const float* inR, float* outL, float* outR, int count,
                   const float* saturatorGain, bool modulationActive);
};
