// The plug-in as a host runs it: ferrowind.so opened with dlopen (vsthost) and
// driven through processReplacing only. Figures are ns per stereo frame
// (counter ns_per_frame):
//
//   pluginProcess    each model at 44.1, 48 and 96 kHz, 64- and 512-frame blocks
//   pluginCrossfade  a model change, then the 2048 frames that follow (both
//                    machines run for the 191-sample hold and the 30 ms ramp)
//   pluginPowerFade  the power switched, then one 512-frame block (the 10 ms fade)
//   pluginAsleep     silence after the engine fell asleep
//   pluginMixHalf    the reference deck at 48 kHz in 512-frame blocks, the mix at 50 %
//   pluginHiss       each model at 48 kHz in 512-frame blocks, the hiss at 100 %
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Programme.h"
#include "vsthost/VstHost.h"

namespace {

constexpr std::int32_t kTape = 2;
constexpr std::int32_t kPower = 3;
constexpr std::int32_t kMix = 11;
constexpr std::int32_t kHiss = 12;

float tapeValue(int model) { return static_cast<float>(model) * 0.5f; }

struct Plugin {
    std::shared_ptr<vsthost::Library> library = vsthost::Library::open(FERROWIND_PLUGIN_PATH);
    vsthost::Effect effect{library, vsthost::HostOptions{kVstVersion, false}};
    Programme programme;
    std::int32_t block;
    std::vector<float> outL, outR;
    std::size_t position = 0;

    Plugin(int model, double rate, std::int32_t blockSize)
        : programme(rate), block(blockSize), outL(static_cast<std::size_t>(blockSize)),
          outR(static_cast<std::size_t>(blockSize))
    {
        effect.setSampleRate(static_cast<float>(rate));
        effect.setBlockSize(block);
        effect.setParameter(kTape, tapeValue(model));
        effect.mainsChanged(true);
    }

    // One block of the looped programme, or of `silence` when given.
    void run(const float* silence = nullptr)
    {
        if (position + static_cast<std::size_t>(block) > programme.size())
            position = 0;
        float* inputs[2] = {const_cast<float*>(silence ? silence : programme.left.data() + position),
                            const_cast<float*>(silence ? silence : programme.right.data() + position)};
        float* outputs[2] = {outL.data(), outR.data()};
        effect.processReplacing(inputs, outputs, block);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        position += static_cast<std::size_t>(block);
    }
};

void perFrame(benchmark::State& state, double framesPerIteration)
{
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * framesPerIteration,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void pluginProcess(benchmark::State& state)
{
    Plugin plugin(static_cast<int>(state.range(0)), static_cast<double>(state.range(1)),
                  static_cast<std::int32_t>(state.range(2)));
    for (auto _ : state)
        plugin.run();
    perFrame(state, static_cast<double>(plugin.block));
}

void pluginCrossfade(benchmark::State& state)
{
    constexpr int kBlocks = 4;
    Plugin plugin(1, 48000.0, 512);
    int model = 1;
    for (auto _ : state) {
        model = model == 1 ? 2 : 1;
        plugin.effect.setParameter(kTape, tapeValue(model));
        for (int b = 0; b < kBlocks; ++b)
            plugin.run();
    }
    perFrame(state, kBlocks * 512.0);
}

void pluginPowerFade(benchmark::State& state)
{
    Plugin plugin(1, 48000.0, 512);
    bool on = true;
    for (auto _ : state) {
        on = !on;
        plugin.effect.setParameter(kPower, on ? 1.0f : 0.0f);
        plugin.run();
    }
    perFrame(state, 512.0);
}

void pluginAsleep(benchmark::State& state)
{
    Plugin plugin(1, 48000.0, 512);
    const std::vector<float> silence(512, 0.0f);
    for (int b = 0; b < 4 * 48000 / 512; ++b)  // four seconds: long past the sleep threshold
        plugin.run(silence.data());
    for (auto _ : state)
        plugin.run(silence.data());
    perFrame(state, 512.0);
}

void pluginMixHalf(benchmark::State& state)
{
    Plugin plugin(1, 48000.0, 512);
    plugin.effect.setParameter(kMix, 0.5f);
    for (auto _ : state)
        plugin.run();
    perFrame(state, 512.0);
}

void pluginHiss(benchmark::State& state)
{
    Plugin plugin(static_cast<int>(state.range(0)), 48000.0, 512);
    plugin.effect.setParameter(kHiss, 0.5f);
    for (auto _ : state)
        plugin.run();
    perFrame(state, 512.0);
}

}  // namespace

BENCHMARK(pluginProcess)
    ->ArgNames({"model", "rate", "block"})
    ->ArgsProduct({{0, 1, 2}, {44100, 48000, 96000}, {64, 512}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(pluginCrossfade)->Unit(benchmark::kMicrosecond);
BENCHMARK(pluginPowerFade)->Unit(benchmark::kMicrosecond);
BENCHMARK(pluginAsleep)->Unit(benchmark::kMicrosecond);
BENCHMARK(pluginMixHalf)->Unit(benchmark::kMicrosecond);
BENCHMARK(pluginHiss)->ArgNames({"model"})->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
