// The saturator's two qualities side by side on each machine: the aliasing at
// the top of the drive range, and how far High's tone, distortion and level
// wobble stray from Standard's, all by the bench's own methods on the DSP
// path (MachineDevice).
#pragma once

#include <optional>
#include <vector>

#include "bench/Aliasing.h"
#include "bench/Device.h"

namespace measure {

struct QualityFigures {
    int model = 0;
    // At driveDb, the tape moving as the model's does, and at a steady speed,
    // where its modulation noise beside a tone does not hide the aliases.
    AliasingSweep standard;
    AliasingSweep high;
    AliasingSweep steadyStandard;
    AliasingSweep steadyHigh;
    // The largest differences of High from Standard, in dB, below 10 kHz:
    double responseDb = 0.0;    // output level of a tone at -20 and at 0 dBFS
    double distortionDb = 0.0;  // harmonic distortion of a 1 kHz tone from -20 to +6 dBFS
    double wobbleDb = 0.0;      // the swing of a tone's level at -20 dBFS
};

struct QualityPlan {
    double sampleRate = 44100.0;
    double driveDb = 18.0;
    double aliasingDbfs = -6.0;  // the bench's aliasing level
    double matchBelowHz = 10000.0;
    bool compareCharacter = true;  // false: aliasing only
};

// The worst alias relative to the tone sent in, among tones up to
// `highestToneHz`; none when no such tone produced one.
std::optional<double> worstAliasReInputDb(const AliasingSweep& sweep, double highestToneHz);

QualityFigures compareQualities(int model, const QualityPlan& plan);

}  // namespace measure
