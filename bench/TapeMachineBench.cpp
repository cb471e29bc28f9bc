// Cost of TapeMachine::process per stereo sample, for each model at 48 kHz in
// the engine's 64-sample runs, with modulation running.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/TapeMachine.h"

namespace {

constexpr int kRun = 64;
constexpr int kRuns = 750;  // one second of programme, looped

void processPerStereoSample(benchmark::State& state)
{
    auto machine = std::make_unique<TapeMachine>();
    machine->prepare(48000.0);
    machine->setModel(static_cast<int>(state.range(0)));
    machine->reset();

    std::vector<float> left(kRun * kRuns), right(kRun * kRuns);
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i < left.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        left[i] = 0.5f * static_cast<float>(std::sin(0.05 * static_cast<double>(i))) + 0.1f * noise;
        right[i] = 0.5f * static_cast<float>(std::sin(0.031 * static_cast<double>(i))) - 0.1f * noise;
    }
    std::vector<float> drive(kRun, static_cast<float>(1.4 * machine->inputGain));
    float outL[kRun], outR[kRun];

    int run = 0;
    for (auto _ : state) {
        machine->process(left.data() + run * kRun, right.data() + run * kRun, outL, outR, kRun, drive.data(), true);
        benchmark::DoNotOptimize(outL);
        benchmark::DoNotOptimize(outR);
        run = run + 1 == kRuns ? 0 : run + 1;
    }
    state.SetItemsProcessed(state.iterations() * kRun);
    state.SetLabel(machine->model->name);
    // ns per stereo sample
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kRun), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(processPerStereoSample)->DenseRange(0, kTapeModelCount - 1)->Unit(benchmark::kMicrosecond);
