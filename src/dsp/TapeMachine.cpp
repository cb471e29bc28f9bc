#include "dsp/TapeMachine.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kButterworthQ = 0.70710678;

// Coefficient a of a one-pole low-pass y += a*(x - y) at `bandwidth` Hz run at
// the control rate, and the gain that brings its output back to unit variance
// when fed with unit-variance white noise (output variance a/(2 - a)).
struct NoiseSmoothing {
    double coefficient;
    double norm;
};

NoiseSmoothing designNoiseSmoothing(double bandwidth, double controlRate)
{
    const double a = 1.0 - std::exp(-kTwoPi * std::max(bandwidth, 0.1) / controlRate);
    return {a, 1.0 / std::sqrt(a / (2.0 - a))};
}

double detectorCoefficient(double timeMs, double controlRate)
{
    return 1.0 - std::exp(-1.0 / (controlRate * std::max(timeMs, 0.05) * 0.001));
}

// Starting phases of the six flutter phasors, each of unit length.
constexpr double kFlutterStartRe[TapeMachine::kFlutterSlots] = {
    0.726669510725357, -0.9597210604345467, -0.7865558244295944,
    0.9999975106224608, 0.9470245077389646, 0.9995954914921629,
};
constexpr double kFlutterStartIm[TapeMachine::kFlutterSlots] = {
    -0.6869872067092445, -0.2809545980374571, 0.6175191778850929,
    0.0022313110230390517, -0.3211613017500267, -0.028440347897683252,
};

}  // namespace

void TapeMachine::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    // The shaper curves and the interpolation table do not depend on the rate:
    // a machine builds them at its first prepare and keeps them.
    if (!rateFreeTablesBuilt) {
        for (int m = 0; m < kTapeModelCount; ++m)
            shaper[m].build(kTapeModels[m]);
        buildInterpTable(interpTable);
        rateFreeTablesBuilt = true;
    }
    const HalfbandCoeffs halfbandCoeffs = designHalfband();
    for (Oversampler& channel : oversampler) {
        channel.interpolator.setCoeffs(halfbandCoeffs);
        channel.interpolator.clear();
        channel.decimator.setCoeffs(halfbandCoeffs);
        channel.decimator.clear();
    }
    for (HighOversampler& channel : highOversampler) {
        channel.design();
        channel.clear();
    }
    controlRate = sampleRate * 0.0625;
    wowLeak = 1.0 - std::exp(-0.3141592653589793 / controlRate);  // 0.05 Hz
    hissFollow = static_cast<float>(1.0 - std::exp(-1.0 / (controlRate * 0.05)));  // 50 ms, per tick
    characterSmoothing = 1.0 - std::exp(-1.0 / (controlRate * 0.05));              // 50 ms
    setModel(modelIndex);
    reset();
}

void TapeMachine::setModel(int index)
{
    modelIndex = std::clamp(index, 0, kTapeModelCount - 1);
    model = &kTapeModels[modelIndex];
    const TapeModel& m = *model;
    const double fs = sampleRate;
    const double cr = controlRate;

    dcBlock = designHighpass(m.dcBlockFreq, kButterworthQ, fs);
    for (int c = 0; c < kChannels; ++c) {
        treble[c].setCorner(m.hfDetectFreq, fs);
        split[c].setCorner(m.bandSplitFreq, fs);
    }
    hfAttack = detectorCoefficient(m.hfAttackMs, cr);
    hfRelease = detectorCoefficient(m.hfReleaseMs, cr);
    hfDepth = m.hfDynamicsEnabled == 1 ? m.hfDepthDb : 0.0;

    hissColour = designHissColour(m.hissLowShelfFreq, m.hissLowShelfGainDb, m.hissHighShelfFreq, m.hissHighShelfGainDb, fs);
    hissAmplitude = m.hissEnabled == 1 ? std::pow(10.0, m.hissLevelDb / 20.0) : 0.0;

    const NoiseSmoothing wobble = designNoiseSmoothing(m.hfWobbleBandwidth, cr);
    wobbleSmoothing = wobble.coefficient;
    wobbleNorm = wobble.norm;
    const NoiseSmoothing wow = designNoiseSmoothing(m.wowRandomBandwidth, cr);
    wowSmoothing = wow.coefficient;
    wowNorm = wow.norm;

    // Rotation per control tick; the phasors keep their current phase.
    const int flutterComponents = std::clamp(m.flutterCount, 1, kFlutterSlots);
    for (int k = 0; k < flutterComponents; ++k) {
        const double w = kTwoPi * m.flutterFreq[k] / cr;
        flutterCos[k] = std::cos(w);
        flutterSin[k] = std::sin(w);
    }

    dropoutChance = m.dropoutsPerMinute / 60.0 / cr;

    emphasis = designHighShelf(m.emphasisFreq, m.emphasisGainDb, m.emphasisQ, fs);
    deEmphasis = designInverse(emphasis);
    lowCut = designHighpass(m.lowCutFreq, m.lowCutQ, fs);
    for (int i = 0; i < 4; ++i)
        lowPeak[i] = designPeaking(m.lowPeaks[i].freq, m.lowPeaks[i].gainDb, m.lowPeaks[i].q, fs);
    highShelf = designHighShelf(m.highShelfFreq, m.highShelfGainDb, m.highShelfQ, fs);
    highPeak = designPeaking(m.highPeakFreq, m.highPeakGainDb, m.highPeakQ, fs);
    emphasisSection = StereoSection(emphasis);
    const BiquadCoeffs* const equaliser[kEqualiserSections] = {&deEmphasis, &dcBlock,    &lowCut,   &lowPeak[0], &lowPeak[1],
                                                               &lowPeak[2], &lowPeak[3], &highShelf, &highPeak};
    for (int s = 0; s < kEqualiserSections; ++s)
        equaliserSections[s] = StereoSection(*equaliser[s]);

    outputGain = std::pow(10.0, (m.outputGainDb + m.outputTrimDb) / 20.0);
    inputGain = std::pow(10.0, m.inputGainDb / 20.0);
}

void TapeMachine::reset()
{
    for (int c = 0; c < kChannels; ++c) {
        emphasisState[c].clear();
        deEmphasisState[c].clear();
        dcBlockState[c].clear();
        for (BiquadState& state : toneState[c])
            state.clear();
        treble[c].clear();
        split[c].clear();
        oversampler[c].interpolator.clear();
        oversampler[c].decimator.clear();
        highOversampler[c].clear();
        std::fill(std::begin(delayLine[c]), std::end(delayLine[c]), 0.0f);
        hfLevel[c] = 0.0;
        hfEnergy[c] = 0.0;
        hissLevel[c] = 0.0f;
        hissEnergy[c] = 0.0f;
    }
    hissNoise.reset();
    hissRisePhase = 0;
    hissFade = 0.0f;
    wobbleNoise = 0.0;
    wowNoise = 0.0;
    wowOffset = 0.0;
    dropoutTick = 0;
    dropoutTicks = 0;
    dropoutDepth = 0.0;
    writeIndex = 0;
    controlPhase = 0;

    // The treble stage starts at the gain it has for a level of -200 dB.
    const float trebleGain = hfDepth != 0.0 ? trebleGainAt(-200.0) : 1.0f;
    for (int c = 0; c < kChannels; ++c) {
        hfGainPrev[c] = trebleGain;
        hfGain[c] = trebleGain;
        hissGainPrev[c] = 1.0f;
        hissGain[c] = 1.0f;
    }
    lowBandGainPrev = 1.0f;
    lowBandGain = 1.0f;
    highBandGainPrev = 1.0f;
    highBandGain = 1.0f;
    delayPrev = static_cast<float>(kTapeDelayNominal);
    delay = static_cast<float>(kTapeDelayNominal);

    controlRng = 0xfed75123u;

    for (int k = 0; k < kFlutterSlots; ++k) {
        flutterRe[k] = kFlutterStartRe[k];
        flutterIm[k] = kFlutterStartIm[k];
    }

    hissShare = hissShareTarget;
    flutterScale = flutterScaleTarget;
}

void TapeMachine::setCharacter(float hissShareWanted, double flutterScaleWanted)
{
    // Written as comparisons so that a value that is not a number reads as 0.
    hissShareTarget = hissShareWanted > 0.0f ? std::min(hissShareWanted, 2.0f) : 0.0f;
    flutterScaleTarget = flutterScaleWanted > 0.0 ? std::min(flutterScaleWanted, 2.0) : 0.0;
}
