// Aliasing of a sampled non-linearity: a harmonic above half the sampling rate
// folds back to a frequency that no harmonic explains. Sines at the
// third-octave centres from 1 kHz to 20 kHz go through the device, and for each
// the strongest component that is neither the tone nor one of its harmonics
// below half the rate is read, relative to the tone at the output, and to the
// tone sent in: a machine's treble roll-off weakens the first, not the second.
#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "bench/Device.h"
#include "bench/FrequencyResponse.h"

namespace measure {

struct AliasReading {
    double toneHz = 0.0;
    bool found = false;    // false: nothing above what the bench reads on the test tone itself
    double aliasHz = 0.0;
    double aliasDb = 0.0;  // relative to the fundamental at the output
    double floorDb = 0.0;  // what the bench reads on the test tone itself, the same way
    double toneGainDb = 0.0;  // the tone at the output relative to the tone sent in

    double aliasReInputDb() const { return aliasDb + toneGainDb; }
};

// The third-octave centres from 1 kHz to 20 kHz whose skirt lies below half the rate.
std::vector<double> aliasingTones(double sampleRate);

std::vector<AliasReading> measureAliasing(Device& device, const std::vector<double>& tones, double levelDbfs,
                                          const SteppedToneTiming& timing);

// One device setting's readings: `driveDb` is empty when the device is measured as it is.
struct AliasingSweep {
    std::optional<double> driveDb;
    std::vector<AliasReading> tones;

    // The highest alias among tones up to `highestToneHz`, or none when no such tone produced one.
    const AliasReading* worst(double highestToneHz = std::numeric_limits<double>::infinity()) const;
};

}  // namespace measure
