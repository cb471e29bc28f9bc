// Dropouts over a minute of two tones: a 10 kHz tone, where tape loses contact
// with the head first and which gives each dropout's depth, and a 315 Hz tone
// below the treble band whose random level wobble would otherwise pass for
// dropouts, on which they are found.
#pragma once

#include <vector>

#include "analysis/DropoutDetector.h"
#include "bench/Device.h"

namespace measure {

struct DropoutSettings {
    double measuringHz = 10000.0;
    double findingHz = 315.0;
    double levelDbfs = -20.0;  // each tone
    double settleSeconds = 1.0;
    double analyseSeconds = 60.0;
    DropoutThresholds thresholds;
};

struct DropoutReading {
    std::vector<Dropout> dropouts;
    double analysedSeconds = 0.0;

    double perMinute() const;
    // Count of dropouts with depth in [lowDb, highDb).
    int countBetween(double lowDb, double highDb) const;
    double meanDepthDb() const;
    double deepestDb() const;
};

DropoutReading measureDropouts(Device& device, const DropoutSettings& settings = {});

}  // namespace measure
