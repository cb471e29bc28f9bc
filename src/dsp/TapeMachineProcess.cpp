#include <algorithm>

#include "dsp/ControlRandom.h"
#include "dsp/TapeMachine.h"

void TapeMachine::process(const float* inL, const float* inR, float* outL, float* outR, int count,
                          const float* saturatorGain, bool modulationActive)
{
    // The model's switches only change in setModel, so each combination gets
    // its own loop without a per-sample test.
    const bool trebleStage = model->hfDynamicsEnabled != 0;
    const bool hiss = model->hissEnabled != 0;

    int done = 0;
    while (done < count) {
        if (controlPhase == 0)
            updateControl(modulationActive);
        // Up to the end of the current control block, which may have begun in
        // an earlier call.
        const int n = std::min(kControlBlock - controlPhase, count - done);
        const float* blockInL = inL + done;
        const float* blockInR = inR + done;
        float* blockOutL = outL + done;
        float* blockOutR = outR + done;
        const float* blockGain = saturatorGain + done;
        if (trebleStage) {
            if (hiss)
                processControlBlock<true, true>(blockInL, blockInR, blockOutL, blockOutR, n, blockGain);
            else
                processControlBlock<true, false>(blockInL, blockInR, blockOutL, blockOutR, n, blockGain);
        } else {
            if (hiss)
                processControlBlock<false, true>(blockInL, blockInR, blockOutL, blockOutR, n, blockGain);
            else
                processControlBlock<false, false>(blockInL, blockInR, blockOutL, blockOutR, n, blockGain);
        }
        done += n;
    }
}

// Runs samples within one control block: the targets of the last tick stay
// fixed, so their start values and spans are read once. Every interpolated
// value is start + f * span with f = (controlPhase + 1) / 16.
template <bool kTrebleStage, bool kHiss>
void TapeMachine::processControlBlock(const float* inL, const float* inR, float* outL, float* outR, int count,
                                      const float* saturatorGain)
{
    const ShaperTable& shaperTable = shaper[modelIndex];
    const float delayStart = delayPrev;
    const float delaySpan = delay - delayPrev;
    const float lowStart = lowBandGainPrev;
    const float lowSpan = lowBandGain - lowBandGainPrev;
    const float highStart = highBandGainPrev;
    const float highSpan = highBandGain - highBandGainPrev;
    float trebleStart[kChannels], trebleSpan[kChannels], hissStart[kChannels], hissSpan[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        trebleStart[c] = hfGainPrev[c];
        trebleSpan[c] = hfGain[c] - hfGainPrev[c];
        hissStart[c] = hissGainPrev[c];
        hissSpan[c] = hissGain[c] - hissGainPrev[c];
    }
    const float hissScale = static_cast<float>(hissAmplitude);
    const float* const in[kChannels] = {inL, inR};
    float* const out[kChannels] = {outL, outR};

    for (int i = 0; i < count; ++i) {
        const float f = static_cast<float>(controlPhase + 1) * 0.0625f;
        const float readPosition = static_cast<float>(writeIndex) - (delayStart + f * delaySpan);
        const FractionalDelayTap tap = locateFractionalDelay(readPosition);
        const float lowGain = lowStart + f * lowSpan;
        const float highGain = highStart + f * highSpan;
        const float drive = saturatorGain[i];
        const int write = writeIndex & kDelayLineMask;

        for (int c = 0; c < kChannels; ++c) {
            float x = in[c][i];

            if constexpr (kTrebleStage) {
                const float trebleGain = trebleStart[c] + f * trebleSpan[c];
                const float h = treble[c].step(x);
                const double hWide = h;
                hfEnergy[c] += hWide * hWide;
                x = x + (trebleGain - 1.0f) * h;
            }

            const double emphasised = emphasisState[c].step(emphasis, x);
            const float s = drive * static_cast<float>(emphasised);

            float odd, even;
            oversampler[c].interpolator.step(s, odd, even);
            const float y = oversampler[c].decimator.step(shaperTable.shape(odd), shaperTable.shape(even));

            double k = static_cast<double>(y / drive);
            k = deEmphasisState[c].step(deEmphasis, k);
            k = dcBlockState[c].step(dcBlock, k);
            BiquadState* tone = toneState[c];
            k = tone[0].step(lowCut, k);
            k = tone[1].step(lowPeak[0], k);
            k = tone[2].step(lowPeak[1], k);
            k = tone[3].step(lowPeak[2], k);
            k = tone[4].step(lowPeak[3], k);
            k = tone[5].step(highShelf, k);
            k = tone[6].step(highPeak, k);
            const float z = static_cast<float>(k * outputGain);

            const float high = split[c].step(z);
            float sample = (z - high) * lowGain + high * highGain;

            if constexpr (kHiss) {
                hissLevel[c] += hissFollow * (sample * sample - hissLevel[c]);
                if (hissFade > 0.0f) {
                    const float hissGainNow = hissStart[c] + f * hissSpan[c];
                    const std::uint32_t a = xorshiftNext(hissRng[c]);
                    const std::uint32_t b = xorshiftNext(a);
                    hissRng[c] = b;
                    // Difference of two uniforms: triangular, zero mean, unit variance.
                    const float noise = (uniformFromDraw(a) - uniformFromDraw(b)) * 2.4494896f;
                    const double coloured = hissState[c][1].step(hissHighShelf, hissState[c][0].step(hissLowShelf, noise));
                    sample = sample + hissFade * (hissGainNow * (static_cast<float>(coloured) * hissScale));
                }
            }

            // The read is at least 10 samples behind, so it never reaches the
            // sample written here.
            delayLine[c][write] = sample;
            out[c][i] = readFractionalDelay(interpTable, delayLine[c], tap);
        }

        writeIndex = (write + 1) & kDelayLineMask;
        controlPhase = (controlPhase + 1) & (kControlBlock - 1);
        if (hissDirection > 0)
            hissFade = std::min(hissFade + hissFadeStepUp, 1.0f);
        else if (hissDirection < 0)
            hissFade = std::max(hissFade - hissFadeStepDown, 0.0f);
    }
}
