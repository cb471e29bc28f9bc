#include "analysis/ImpulseArrival.h"

#include <algorithm>
#include <cmath>

namespace measure {

ImpulseArrival locateImpulse(const std::vector<float>& output, std::size_t impulseIndex, std::size_t span) {
    ImpulseArrival arrival;
    const std::size_t end = std::min(output.size(), impulseIndex + span);
    double total = 0.0, weighted = 0.0, peak = -1.0;
    for (std::size_t n = impulseIndex; n < end; ++n) {
        const double e = static_cast<double>(output[n]) * static_cast<double>(output[n]);
        total += e;
        weighted += e * static_cast<double>(n - impulseIndex);
        if (std::fabs(output[n]) > peak) {
            peak = std::fabs(output[n]);
            arrival.peakSample = static_cast<double>(n - impulseIndex);
        }
    }
    if (total <= 0.0) return arrival;
    arrival.centroidSample = weighted / total;
    double running = 0.0;
    for (std::size_t n = impulseIndex; n < end; ++n) {
        running += static_cast<double>(output[n]) * static_cast<double>(output[n]);
        if (running >= 0.5 * total) {
            arrival.medianSample = static_cast<double>(n - impulseIndex);
            break;
        }
    }
    return arrival;
}

}  // namespace measure
