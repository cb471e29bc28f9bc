// ferrowind-soak: a long offline run through each tape model, checking that
// nothing wears out over time.
//
//   ferrowind-soak [minutes]      minutes of audio per model at 48 kHz, 1 to
//                                 10000 (default 60)
//
// For each model it processes music in 512-sample blocks and reports, per
// model: whether every output sample was finite, the largest deviation of any
// running flutter phasor from unit length, the processing (CPU) time of the first
// and the last minute of audio, the heap allocations and locks the processing
// made, and the resident memory after the warm-up and at the end. Exit status 1
// when output was not finite, a phasor drifted by more than 1e-9, the last minute
// took over 1.5 times the first, processing allocated or locked, or memory grew
// after the warm-up (see MemoryGrowth below); 2 for a wrong argument.
//
// The engine allocates nothing once prepared, so a leak would show as heap
// allocations first. Resident memory can still rise by a page long after the
// start (a part of a delay line or the heap first touched late), so a single
// rise is not a leak; growth is what keeps rising: resident memory is sampled
// every ten seconds of audio after the warm-up, and it fails when it rises in
// more than one of those intervals or by more than kToleratedPages in all.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "RealtimeGuard.h"
#include "engine/Ferrowind.h"

namespace {

constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;
constexpr std::int32_t kBlock = 512;
constexpr std::int64_t kSamplesPerMinute = 48000 * 60;
constexpr std::int64_t kSamplesPerInterval = 48000 * 10;
constexpr long kLongestRun = 10000;  // minutes of audio, about a week
constexpr long kToleratedPages = 2;

constexpr const char* kUsage =
    "usage: ferrowind-soak [minutes]\n"
    "  Runs each tape model through the given minutes of audio at 48 kHz\n"
    "  (a whole number from 1 to 10000; default 60) and checks that nothing\n"
    "  wears out: finite output, flutter at unit amplitude, steady speed, no\n"
    "  allocation while processing and no memory growth.\n";

// CPU time of this thread: unlike wall time, not stretched when other
// programs share the processor.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Resident pages, read without allocating: a reader that allocates (a file
// stream's buffer) can itself touch a new heap page between two readings.
long residentPages() {
    char text[128] = {};
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return 0;
    long size = 0, resident = 0;
    if (std::sscanf(text, "%ld %ld", &size, &resident) != 2) return 0;
    return resident;
}

double phasorDeviation(const TapeMachine& machine) {
    double worst = 0.0;
    for (int k = 0; k < machine.model->flutterCount && k < TapeMachine::kFlutterSlots; ++k) {
        const double length = std::hypot(machine.flutterRe[k], machine.flutterIm[k]);
        worst = std::max(worst, std::fabs(length - 1.0));
    }
    return worst;
}

// Resident memory after the warm-up, sampled every interval.
struct MemoryGrowth {
    long warmedPages = -1;
    long lastPages = 0;
    int risingIntervals = 0;

    void sample(long pages) {
        if (warmedPages < 0) {
            warmedPages = pages;
        } else if (pages > lastPages) {
            ++risingIntervals;
        }
        lastPages = pages;
    }
    bool grows() const { return risingIntervals > 1 || lastPages - warmedPages > kToleratedPages; }
};

struct Result {
    bool finite = true;
    double worstPhasor = 0.0;
    double firstMinute = 0.0, lastMinute = 0.0;  // seconds of processing
    reliability::RealtimeCounts processing;      // allocations, releases and locks
    MemoryGrowth memory;
    float loudest = 0.0f;
};

// Programme: two drifting tones and noise, with a pause of three seconds in
// each minute so that sleeping and waking are part of every run. The pause
// comes early in the minute so that a one-minute run has woken once before
// its warm-up ends.
bool pauseAt(std::int64_t sample) {
    const std::int64_t inMinute = sample % kSamplesPerMinute;
    return inMinute >= 5 * 48000 && inMinute < 8 * 48000;
}

// Everything in the programme has run once (playing, sleeping, waking) when the
// warm-up ends: the first 20 seconds.
constexpr std::int64_t kWarmUpSamples = 2 * kSamplesPerInterval;

Result soak(int model, long minutes) {
    auto plugin = std::make_unique<Ferrowind>();
    plugin->setSampleRate(kRate);
    plugin->setBlockSize(kBlock);
    plugin->storeCell(2, static_cast<float>(model) * 0.5f);
    plugin->activate();  // prepares, so that processing is measured alone
    std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    std::uint32_t seed = 1;
    Result result;
    std::int64_t sample = 0;
    for (long minute = 0; minute < minutes; ++minute) {
        double busy = 0.0;
        for (std::int64_t done = 0; done < kSamplesPerMinute; done += kBlock) {
            for (std::int32_t i = 0; i < kBlock; ++i, ++sample) {
                const bool pause = pauseAt(sample);
                seed = seed * 1664525u + 1013904223u;
                const double t = static_cast<double>(sample) / kRate;
                const float noise = static_cast<float>(static_cast<std::int32_t>(seed)) * (0.02f / 2147483648.0f);
                left[static_cast<std::size_t>(i)] =
                    pause ? 0.0f : static_cast<float>(0.3 * std::sin(kTwoPi * std::fmod(440.0 * t, 1.0))) + noise;
                right[static_cast<std::size_t>(i)] =
                    pause ? 0.0f : static_cast<float>(0.3 * std::sin(kTwoPi * std::fmod(659.3 * t, 1.0))) - noise;
            }
            const double before = threadSeconds();
            reliability::watch();
            plugin->processBlock(inputs, outputs, kBlock);
            const reliability::RealtimeCounts seen = reliability::counts();
            busy += threadSeconds() - before;
            result.processing.allocations += seen.allocations;
            result.processing.releases += seen.releases;
            result.processing.locks += seen.locks;
            for (std::int32_t i = 0; i < kBlock; ++i) {
                const float l = outLeft[static_cast<std::size_t>(i)], r = outRight[static_cast<std::size_t>(i)];
                if (!std::isfinite(l) || !std::isfinite(r)) result.finite = false;
                result.loudest = std::max({result.loudest, std::fabs(l), std::fabs(r)});
            }
            result.worstPhasor = std::max(result.worstPhasor, phasorDeviation(plugin->machines[plugin->activeMachine]));
            if (sample >= kWarmUpSamples && sample % kSamplesPerInterval < kBlock) result.memory.sample(residentPages());
        }
        if (minute == 0) result.firstMinute = busy;
        result.lastMinute = busy;
    }
    result.memory.sample(residentPages());
    return result;
}

// The minutes the command line asks for, or -1 after printing why it cannot
// run (exit status in *status).
long parseMinutes(int argc, char** argv, int* status) {
    if (argc == 1) return 60;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        *status = 0;
        return -1;
    }
    if (argc == 2) {
        char* end = nullptr;
        const long minutes = std::strtol(argv[1], &end, 10);
        const bool digitsOnly = argv[1][0] >= '0' && argv[1][0] <= '9' && *end == '\0';
        if (digitsOnly && minutes >= 1 && minutes <= kLongestRun) return minutes;
        std::fprintf(stderr, "ferrowind-soak: '%s' is not a number of minutes from 1 to %ld\n", argv[1], kLongestRun);
    }
    std::fputs(kUsage, stderr);
    *status = 2;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const long minutes = parseMinutes(argc, argv, &status);
    if (minutes < 0) return status;
    const long pageKilobytes = sysconf(_SC_PAGESIZE) / 1024;
    bool ok = true;
    std::printf("%ld minutes of audio at 48 kHz per model, 512-sample blocks\n", minutes);
    if (!reliability::realtimeGuardAvailable()) std::printf("(allocations not counted in this build)\n");
    for (int model = 0; model < 3; ++model) {
        const Result r = soak(model, minutes);
        const bool quiet = r.processing.allocations == 0 && r.processing.releases == 0 && r.processing.locks == 0;
        const bool good = r.finite && r.worstPhasor <= 1e-9 && r.lastMinute <= 1.5 * r.firstMinute && quiet &&
                          !r.memory.grows();
        ok = ok && good;
        std::printf("model %d: finite %s, peak %.3f, phasor deviation %.3g, "
                    "first minute %.3f s, last minute %.3f s (x%.3f), "
                    "heap calls %lld, locks %lld while processing, "
                    "RSS %ld kB after warm-up -> %ld kB, rose in %d of the 10 s intervals  %s\n",
                    model, r.finite ? "yes" : "NO", static_cast<double>(r.loudest), r.worstPhasor, r.firstMinute,
                    r.lastMinute, r.lastMinute / r.firstMinute,
                    static_cast<long long>(r.processing.allocations + r.processing.releases),
                    static_cast<long long>(r.processing.locks), r.memory.warmedPages * pageKilobytes,
                    r.memory.lastPages * pageKilobytes, r.memory.risingIntervals, good ? "ok" : "FAILED");
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
