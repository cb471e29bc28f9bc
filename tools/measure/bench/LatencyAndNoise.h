// Two measurements of the idle device: where an impulse lands (its latency) and
// what comes out with silence in (its noise floor).
#pragma once

#include "analysis/ImpulseArrival.h"
#include "bench/Device.h"

namespace measure {

// A single-sample impulse of peak `amplitude` after `leadSeconds` of silence.
ImpulseArrival measureLatency(Device& device, double amplitude = 0.05, double leadSeconds = 0.1);

struct NoiseFloor {
    double rmsDbfs = 0.0;   // relative to a full-scale sine (RMS 1/sqrt 2)
    double peakDbfs = 0.0;
    bool digitalSilence = false;  // every output sample was exactly zero
};

// A 1 kHz tone at -20 dBFS for one second, then digital silence; the output is
// read over the last `measureSeconds` of `silenceSeconds`, after the tails.
NoiseFloor measureNoiseFloor(Device& device, double silenceSeconds = 4.0, double measureSeconds = 2.0);

}  // namespace measure
