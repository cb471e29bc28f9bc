// TapeMachine::process alone, per stereo frame: each model at 44.1, 48 and
// 96 kHz, in the engine's 64-sample runs and in 512-sample calls, with
// modulation running, in the fastest compiled form this processor runs
// (form:1) and in the baseline form (form:0). The counter ns_per_frame is the
// figure to compare.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Programme.h"
#include "dsp/TapeMachine.h"

namespace {

void tapeMachineProcess(benchmark::State& state)
{
    const int model = static_cast<int>(state.range(0));
    const double rate = static_cast<double>(state.range(1));
    const int block = static_cast<int>(state.range(2));
    const bool fastest = state.range(3) != 0;

    auto machine = std::make_unique<TapeMachine>();
    machine->prepare(rate);
    machine->setModel(model);
    machine->reset();
    machine->instructions = fastest ? fastestInstructionSet() : InstructionSet::baseline;

    const Programme programme(rate);
    const int blocks = static_cast<int>(programme.size()) / block;
    const std::vector<float> drive(static_cast<std::size_t>(block), static_cast<float>(1.4 * machine->inputGain));
    std::vector<float> outL(static_cast<std::size_t>(block)), outR(static_cast<std::size_t>(block));

    int next = 0;
    for (auto _ : state) {
        const std::size_t offset = static_cast<std::size_t>(next * block);
        machine->process(programme.left.data() + offset, programme.right.data() + offset, outL.data(), outR.data(),
                         block, drive.data(), true);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        next = next + 1 == blocks ? 0 : next + 1;
    }
    state.SetLabel(machine->model->name);
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * block,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(tapeMachineProcess)
    ->ArgNames({"model", "rate", "block", "form"})
    ->ArgsProduct({{0, 1, 2}, {44100, 48000, 96000}, {64, 512}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
