#include <algorithm>
#include <cmath>

#include "dsp/ControlRandom.h"
#include "dsp/TapeMachine.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The treble gain in dB for a detector level in dB: hfDepth at low levels,
// back to 0 dB above the threshold along a logistic curve.
double trebleGainDb(double depthDb, double levelDb, const TapeModel& model)
{
    return depthDb / (std::exp((levelDb - model.hfThresholdDb) / std::max(model.hfWidthDb, 0.1)) + 1.0);
}

// 10^(db / 20). pow(10, +-0) is exactly 1 for either zero, so a gain of 0 dB
// (the low band outside a dropout, a model without wobble) skips the library
// call and still gives the same bits.
double gainFromDb(double db)
{
    const double exponent = db / 20.0;
    return exponent == 0.0 ? 1.0 : std::pow(10.0, exponent);
}

// A one-pole step towards the target that lands on it once within `close`, so
// that a control held still gives exactly its own setting.
template <class T>
T glide(T value, T target, double coefficient, T close)
{
    const T next = static_cast<T>(value + coefficient * (target - value));
    return std::fabs(target - next) < close ? target : next;
}

}  // namespace

void TapeMachine::glideCharacter()
{
    if (hissShare != hissShareTarget)
        hissShare = glide(hissShare, hissShareTarget, characterSmoothing, 1e-4f);  // -80 dB of the hiss
    if (flutterScale != flutterScaleTarget)
        flutterScale = glide(flutterScale, flutterScaleTarget, characterSmoothing, 1e-6);
}

float TapeMachine::trebleGainAt(double levelDb) const
{
    return static_cast<float>(gainFromDb(trebleGainDb(hfDepth, levelDb, *model)));
}

void TapeMachine::updateControl(bool modulationActive)
{
    const TapeModel& m = *model;
    glideCharacter();
    const bool hiss = hissOn();
    // The rise follows a 50 ms level, so its logarithm and power can wait a
    // few ticks.
    const bool riseDue = hiss && hissRisePhase == 0;
    hissRisePhase = (hissRisePhase + 1) % kHissRiseTicks;

    // The fade the engine asks for, a control block's worth of steps at a time.
    if (hissDirection > 0)
        hissFade = std::min(hissFade + hissFadeStepUp * kControlBlock, 1.0f);
    else if (hissDirection < 0)
        hissFade = std::max(hissFade - hissFadeStepDown * kControlBlock, 0.0f);

    for (int c = 0; c < kChannels; ++c) {
        hfGainPrev[c] = hfGain[c];
        if (m.hfDynamicsEnabled) {
            const double meanSquare = hfEnergy[c] * 0.0625;
            hfEnergy[c] = 0.0;
            const double coef = meanSquare > hfLevel[c] ? hfAttack : hfRelease;
            double level = hfLevel[c] + coef * (meanSquare - hfLevel[c]);
            if (level < 1e-30)
                level = 0.0;  // no denormal tail after the signal stops
            hfLevel[c] = level;
            hfGain[c] = hfDepth != 0.0 ? trebleGainAt(10.0 * std::log10(2.0 * level + 1e-20)) : 1.0f;
        }

        hissGainPrev[c] = hissGain[c];
        if (hiss) {
            hissLevel[c] += hissFollow * (hissEnergy[c] * 0.0625f - hissLevel[c]);
            hissEnergy[c] = 0.0f;
            if (riseDue) {
                const double levelDb = 10.0 * std::log10(2.0 * hissLevel[c] + 1e-20);
                const double riseDb =
                    std::min(std::max(m.hissModSlope * (levelDb - m.hissModThresholdDb), 0.0), m.hissModMaxDb);
                hissGain[c] = riseDb > 0.0 ? static_cast<float>(std::pow(10.0, riseDb / 20.0)) : 1.0f;
            }
        } else {
            hissGain[c] = 1.0f;  // at rest while no hiss is heard
        }
    }

    lowBandGainPrev = lowBandGain;
    highBandGainPrev = highBandGain;
    delayPrev = delay;

    if (!modulationActive) {
        // Band gains and delay hold their targets; the detectors start afresh
        // when modulation resumes.
        for (int c = 0; c < kChannels; ++c) {
            hissLevel[c] = 0.0f;
            hissEnergy[c] = 0.0f;
            hfLevel[c] = 0.0;
            hfEnergy[c] = 0.0;
        }
        return;
    }

    // Random draws, in this order: wobble (4), dropout start (1, only while idle
    // with a non-zero chance) and its length and depth (8, only when one
    // starts), wow (4).
    const double wobbleInput = drawGauss(controlRng);
    wobbleNoise += wobbleSmoothing * (wobbleInput - wobbleNoise);
    const double wobbleDb = m.hfWobbleDb * wobbleNorm * wobbleNoise;

    if (dropoutTicks == 0 && dropoutChance > 0.0) {
        if (dropoutChance > uniformFromDraw(drawRandom(controlRng))) {
            dropoutTick = 0;
            const double lengthMs = m.dropoutLengthMs + m.dropoutLengthSpreadMs * drawGauss(controlRng);
            const int ticks = static_cast<int>(controlRate * (std::max(lengthMs, 2.0) * 0.001) * 1.6);
            dropoutTicks = ticks < 3 ? 2 : ticks;
            dropoutDepth = std::max(m.dropoutDepthDb + m.dropoutDepthSpreadDb * drawGauss(controlRng), 1.0);
        }
    }
    double dropoutDb = 0.0;
    if (dropoutTicks > 0) {
        // A sin^2 bump over the dropout's ticks, 0 dB at its first tick.
        const double s = std::sin(kPi * dropoutTick / dropoutTicks);
        dropoutDb = s * s * dropoutDepth;
        ++dropoutTick;
        if (dropoutTick >= dropoutTicks)
            dropoutTicks = 0;
    }

    // The wow and flutter control scales every movement of the tape, its
    // speed below and here the treble's level wobble and dropouts, whose
    // phase around the band split a steady tone would show as flutter. The
    // draws run on at every setting, so the rates and the moments never change.
    const double wobbleHeard = wobbleDb * flutterScale;
    const double dropoutHeard = dropoutDb * flutterScale;
    lowBandGain = static_cast<float>(gainFromDb(-(dropoutHeard * m.dropoutLowShare)));
    highBandGain = static_cast<float>(gainFromDb(wobbleHeard - dropoutHeard));

    double flutter = 0.0;
    const int flutterComponents = std::min(m.flutterCount, kFlutterSlots);
    for (int k = 0; k < flutterComponents; ++k) {
        const double re = flutterRe[k] * flutterCos[k] - flutterIm[k] * flutterSin[k];
        const double im = flutterRe[k] * flutterSin[k] + flutterIm[k] * flutterCos[k];
        // One Newton step towards unit length keeps the phasor from drifting.
        const double n = 1.5 - 0.5 * (re * re + im * im);
        flutterRe[k] = re * n;
        flutterIm[k] = im * n;
        flutter += m.flutterDepth[k] * flutterIm[k];
    }

    const double wowInput = drawGauss(controlRng);
    wowNoise += wowSmoothing * (wowInput - wowNoise);
    // The phasors too run on at every setting.
    const double speed = (m.wowRandomDepth * wowNorm * wowNoise + flutter) * flutterScale;
    // Speed deviation integrated over the tick's 16 samples is the tape's
    // displacement; the leak pulls it back towards the nominal delay.
    double displacement = speed * kControlBlock + wowOffset;
    displacement = displacement - wowLeak * displacement;
    displacement = std::clamp(displacement, -86.0, 86.0);
    wowOffset = displacement;
    delay = static_cast<float>(kTapeDelayNominal - displacement);
}
