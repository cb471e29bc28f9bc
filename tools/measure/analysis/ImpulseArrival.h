// Where the energy of an impulse lands in a device's output: the measure of
// latency for a device whose response is spread in time.
#pragma once

#include <cstddef>
#include <vector>

namespace measure {

struct ImpulseArrival {
    double peakSample = 0.0;    // largest |output|, samples after the impulse
    double medianSample = 0.0;  // half the output energy has arrived by here
    double centroidSample = 0.0;  // energy-weighted mean arrival
};

// `output` is the response to a unit impulse sent at `impulseIndex`; the energy
// within `span` samples after it is examined.
ImpulseArrival locateImpulse(const std::vector<float>& output, std::size_t impulseIndex, std::size_t span);

}  // namespace measure
