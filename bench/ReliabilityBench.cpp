// What silence and denormal-range input cost the engine, per 512-sample block
// at 48 kHz, processed through the framework's frame as a host block would be.
//
//   AwakeBlock       music, the engine working
//   AsleepBlock      digital silence after the engine fell asleep
//   NormalInput      noise at -20 dBFS
//   DenormalInput    noise in the denormal range (below 1.2e-38), engine kept awake
//   TinyInput        noise at 1e-30, whose products fall into the denormal range
//
// The sleeping engine must cost at most 1 % of the awake one; denormal-range
// input must cost no more than normal input.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Ferrowind.h"

namespace {

constexpr std::int32_t kBlock = 512;

struct Block {
    std::vector<float> left = std::vector<float>(kBlock);
    std::vector<float> right = std::vector<float>(kBlock);
    std::vector<float> outLeft = std::vector<float>(kBlock);
    std::vector<float> outRight = std::vector<float>(kBlock);

    void fillNoise(float scale, std::uint32_t seed) {
        for (std::int32_t i = 0; i < kBlock; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float>(static_cast<std::int32_t>(seed)) / 2147483648.0f;
            left[static_cast<std::size_t>(i)] = scale * noise;
            right[static_cast<std::size_t>(i)] = -scale * noise;
        }
    }
    void fillMusic(std::int32_t offset) {
        for (std::int32_t i = 0; i < kBlock; ++i) {
            const double t = static_cast<double>(offset + i);
            left[static_cast<std::size_t>(i)] = static_cast<float>(0.3 * std::sin(t * 0.0571));
            right[static_cast<std::size_t>(i)] = static_cast<float>(0.3 * std::sin(t * 0.0313));
        }
    }
    void process(Ferrowind& plugin) {
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        plugin.processBlock(inputs, outputs, kBlock);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
    }
};

std::unique_ptr<Ferrowind> makeEngine() {
    auto plugin = std::make_unique<Ferrowind>();
    plugin->setSampleRate(48000.0);
    plugin->setBlockSize(kBlock);
    return plugin;
}

void AwakeBlock(benchmark::State& state) {
    auto plugin = makeEngine();
    Block block;
    std::int32_t offset = 0;
    for (auto _ : state) {
        block.fillMusic(offset);
        offset = (offset + kBlock) % (kBlock * 1000);
        block.process(*plugin);
    }
    state.SetLabel(plugin->asleep ? "ASLEEP" : "awake");
}

void AsleepBlock(benchmark::State& state) {
    auto plugin = makeEngine();
    Block block;
    block.fillMusic(0);
    block.process(*plugin);
    std::fill(block.left.begin(), block.left.end(), 0.0f);
    std::fill(block.right.begin(), block.right.end(), 0.0f);
    for (int b = 0; b < 1000 && !plugin->asleep; ++b) block.process(*plugin);
    if (!plugin->asleep) state.SkipWithError("the engine did not fall asleep");
    for (auto _ : state) block.process(*plugin);
    state.SetLabel(plugin->asleep ? "asleep" : "AWAKE");
}

// Denormal-range input compares equal to zero once the frame has set the
// flush-to-zero mode, so it would put the engine to sleep after a second; the
// input benchmarks keep it awake to measure the processing itself.
void noiseInput(benchmark::State& state, float scale) {
    auto plugin = makeEngine();
    plugin->sleepAllowed = false;
    std::vector<Block> blocks(16);
    for (std::size_t b = 0; b < blocks.size(); ++b) blocks[b].fillNoise(scale, static_cast<std::uint32_t>(b + 1));
    std::size_t b = 0;
    for (auto _ : state) {
        blocks[b].process(*plugin);
        b = (b + 1) % blocks.size();
    }
    state.SetLabel(plugin->asleep ? "ASLEEP" : "awake");
}

void NormalInput(benchmark::State& state) { noiseInput(state, 0.1f); }
void DenormalInput(benchmark::State& state) { noiseInput(state, 1e-39f); }
void TinyInput(benchmark::State& state) { noiseInput(state, 1e-30f); }

}  // namespace

BENCHMARK(AwakeBlock);
BENCHMARK(AsleepBlock);
BENCHMARK(NormalInput);
BENCHMARK(DenormalInput);
BENCHMARK(TinyInput);
