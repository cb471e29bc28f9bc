// Wow and flutter by the tape-machine method of IEC 60386: a 3150 Hz tone
// through the device, read by the flutter meter of analysis/FlutterAnalysis.
#pragma once

#include "analysis/FlutterAnalysis.h"
#include "bench/Device.h"

namespace measure {

struct FlutterSettings {
    double toneHz = 3150.0;
    double levelDbfs = -10.0;
    double settleSeconds = 3.0;    // the weighting's 0.43 Hz resonance and the device's start
    double analyseSeconds = 10.0;  // the standard asks for at least 5 s
};

FlutterReading measureWowAndFlutter(Device& device, const FlutterSettings& settings = {});

}  // namespace measure
