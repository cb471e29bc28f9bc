#include "analysis/DropoutDetector.h"

#include <algorithm>
#include <cmath>

namespace measure {

namespace {

// The median is taken every `stride` samples and interpolated between: the
// reference moves slowly, and a median per sample costs minutes on a long tone.
std::vector<double> runningMedian(const std::vector<double>& values, std::size_t halfSpan) {
    const std::size_t stride = std::max<std::size_t>(1, halfSpan / 32);
    std::vector<double> anchors;
    std::vector<double> window;
    for (std::size_t i = 0; i < values.size(); i += stride) {
        const std::size_t first = i > halfSpan ? i - halfSpan : 0;
        const std::size_t last = std::min(values.size(), i + halfSpan + 1);
        window.assign(values.begin() + static_cast<std::ptrdiff_t>(first),
                      values.begin() + static_cast<std::ptrdiff_t>(last));
        const auto middle = window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2);
        std::nth_element(window.begin(), middle, window.end());
        anchors.push_back(*middle);
    }
    std::vector<double> median(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t a = i / stride;
        const double t = static_cast<double>(i % stride) / static_cast<double>(stride);
        median[i] = a + 1 < anchors.size() ? anchors[a] + t * (anchors[a + 1] - anchors[a]) : anchors[a];
    }
    return median;
}

double decibels(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-30)); }

// Depth of the measuring envelope under the line joining its ends over [first, last].
double dipDepth(const std::vector<double>& envelope, std::size_t first, std::size_t last) {
    const double startDb = decibels(envelope[first]);
    const double endDb = decibels(envelope[last]);
    double depth = 0.0;
    for (std::size_t i = first; i <= last; ++i) {
        const double t = last > first ? static_cast<double>(i - first) / static_cast<double>(last - first) : 0.0;
        depth = std::max(depth, startDb + t * (endDb - startDb) - decibels(envelope[i]));
    }
    return depth;
}

}  // namespace

std::vector<Dropout> findDropouts(const std::vector<double>& findingEnvelope,
                                  const std::vector<double>& measuringEnvelope, double rate,
                                  const DropoutThresholds& thresholds) {
    const auto halfSpan = static_cast<std::size_t>(thresholds.medianHalfSpanSeconds * rate);
    const std::vector<double> reference = runningMedian(findingEnvelope, halfSpan);
    auto below = [&](std::size_t i) { return decibels(reference[i]) - decibels(findingEnvelope[i]); };

    std::vector<Dropout> dropouts;
    const std::size_t n = std::min(findingEnvelope.size(), measuringEnvelope.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (below(i) <= thresholds.startDb) continue;
        // The dip spans from where the envelope first left the reference to
        // where it came back.
        std::size_t first = i;
        while (first > 0 && below(first - 1) > thresholds.endDb) --first;
        std::size_t last = i;
        while (last + 1 < n && below(last) >= thresholds.endDb) ++last;
        // The depth is read between the points where the dip meets the
        // reference, at most 20 ms beyond the thresholds, so that its flanks
        // are measured too.
        const auto reach = static_cast<std::size_t>(0.02 * rate);
        std::size_t edgeFirst = first;
        while (edgeFirst > 0 && first - edgeFirst < reach && below(edgeFirst) > 0.0) --edgeFirst;
        std::size_t edgeLast = last;
        while (edgeLast + 1 < n && edgeLast - last < reach && below(edgeLast) > 0.0) ++edgeLast;
        dropouts.push_back({static_cast<double>(first) / rate, static_cast<double>(last - first) / rate,
                            dipDepth(measuringEnvelope, edgeFirst, edgeLast)});
        i = last;
    }
    return dropouts;
}

}  // namespace measure
