#include "Summary.h"

#include "ProgressLine.h"

#include <cmath>
#include <cstdio>

namespace {

std::string decibels(double value) {
    if (!std::isfinite(value)) return "-inf dBFS";
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f dBFS", value);
    return text;
}

std::string levels(const SignalStats& stats) {
    return "peak " + decibels(stats.peakDbfs()) + ", RMS " + decibels(stats.rmsDbfs());
}

}  // namespace

std::string summaryLine(const RenderResult& result, int sampleRate, const std::string& sourceName,
                        const std::string& outputPath, bool integerSamples) {
    const double duration = double(result.frames) / sampleRate;
    const int tenths = static_cast<int>(std::fmod(duration, 1.0) * 10.0);
    char timing[96];
    std::snprintf(timing, sizeof timing, " in %.1f s (%.1fx realtime)", result.wallSeconds,
                  result.wallSeconds > 0.0 ? duration / result.wallSeconds : 0.0);
    return outputPath + ": " + formatClock(duration) + "." + std::to_string(tenths) + " of " + sourceName +
           timing + "; in " + levels(result.input) + "; out " + levels(result.output) +
           (integerSamples && result.output.peakDbfs() > 0.0 ? " (clipped: lower the volume or use --format float)"
                                                              : "");
}

std::string clippingWarning(const SignalStats& output, const std::string& outputPath) {
    return std::to_string(output.clippedSamples()) + " samples of '" + outputPath +
           "' clipped at full scale (peak " + decibels(output.peakDbfs()) +
           "); lower the volume or use --format float";
}
