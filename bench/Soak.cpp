// ferrowind-soak: a long offline run through each tape model, checking that
// nothing wears out over time.
//
//   ferrowind-soak [minutes]      default 60 minutes per model at 48 kHz
//
// For each model it processes music in 512-sample blocks and reports, per
// model: whether every output sample was finite, the largest deviation of any
// running flutter phasor from unit length, the processing (CPU) time of the first
// and the last minute of audio, and the resident memory after the first and the
// last minute. Exit status 1 when output was not finite, a phasor drifted by
// more than 1e-9, the last minute took over 1.5 times the first, or memory grew.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/Ferrowind.h"

namespace {

constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;
constexpr std::int32_t kBlock = 512;
constexpr std::int64_t kSamplesPerMinute = 48000 * 60;

// CPU time of this thread: unlike wall time, not stretched when other
// programs share the processor.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

double phasorDeviation(const TapeMachine& machine) {
    double worst = 0.0;
    for (int k = 0; k < machine.model->flutterCount && k < TapeMachine::kFlutterSlots; ++k) {
        const double length = std::hypot(machine.flutterRe[k], machine.flutterIm[k]);
        worst = std::max(worst, std::fabs(length - 1.0));
    }
    return worst;
}

struct Result {
    bool finite = true;
    double worstPhasor = 0.0;
    double firstMinute = 0.0, lastMinute = 0.0;  // seconds of processing
    long firstRss = 0, lastRss = 0;              // kB
    float loudest = 0.0f;
};

Result soak(int model, int minutes) {
    auto plugin = std::make_unique<Ferrowind>();
    plugin->setSampleRate(kRate);
    plugin->setBlockSize(kBlock);
    plugin->storeCell(2, static_cast<float>(model) * 0.5f);
    std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    std::uint32_t seed = 1;
    Result result;
    std::int64_t sample = 0;
    for (int minute = 0; minute < minutes; ++minute) {
        double busy = 0.0;
        for (std::int64_t done = 0; done < kSamplesPerMinute; done += kBlock) {
            // Programme: two drifting tones and noise, with a pause every
            // minute so that sleeping and waking are part of the hour.
            const bool pause = (sample % kSamplesPerMinute) > kSamplesPerMinute - 3 * 48000;
            for (std::int32_t i = 0; i < kBlock; ++i, ++sample) {
                seed = seed * 1664525u + 1013904223u;
                const double t = static_cast<double>(sample) / kRate;
                const float noise = static_cast<float>(static_cast<std::int32_t>(seed)) * (0.02f / 2147483648.0f);
                left[static_cast<std::size_t>(i)] =
                    pause ? 0.0f : static_cast<float>(0.3 * std::sin(kTwoPi * std::fmod(440.0 * t, 1.0))) + noise;
                right[static_cast<std::size_t>(i)] =
                    pause ? 0.0f : static_cast<float>(0.3 * std::sin(kTwoPi * std::fmod(659.3 * t, 1.0))) - noise;
            }
            const double before = threadSeconds();
            plugin->processBlock(inputs, outputs, kBlock);
            busy += threadSeconds() - before;
            for (std::int32_t i = 0; i < kBlock; ++i) {
                const float l = outLeft[static_cast<std::size_t>(i)], r = outRight[static_cast<std::size_t>(i)];
                if (!std::isfinite(l) || !std::isfinite(r)) result.finite = false;
                result.loudest = std::max({result.loudest, std::fabs(l), std::fabs(r)});
            }
            result.worstPhasor = std::max(result.worstPhasor, phasorDeviation(plugin->machines[plugin->activeMachine]));
        }
        if (minute == 0) {
            result.firstMinute = busy;
            result.firstRss = residentKilobytes();
        }
        result.lastMinute = busy;
        result.lastRss = residentKilobytes();
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    bool ok = true;
    std::printf("%d minutes of audio at 48 kHz per model, 512-sample blocks\n", minutes);
    for (int model = 0; model < 3; ++model) {
        const Result r = soak(model, minutes);
        const bool good = r.finite && r.worstPhasor <= 1e-9 && r.lastMinute <= 1.5 * r.firstMinute &&
                          r.lastRss <= r.firstRss;
        ok = ok && good;
        std::printf("model %d: finite %s, peak %.3f, phasor deviation %.3g, "
                    "first minute %.3f s, last minute %.3f s (x%.3f), RSS %ld kB -> %ld kB  %s\n",
                    model, r.finite ? "yes" : "NO", static_cast<double>(r.loudest), r.worstPhasor, r.firstMinute,
                    r.lastMinute, r.lastMinute / r.firstMinute, r.firstRss, r.lastRss, good ? "ok" : "FAILED");
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
