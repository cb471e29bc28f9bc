// Renders are unchanged bit for bit.
//
// Fixed signals run through every model and the 64-bit FNV-1a hash of the
// output bits is compared with the value recorded when the summation orders were
// fixed. The hashes are the same on x86_64, aarch64 and armhf; any change to the
// per-sample arithmetic (a reordered sum, a contracted multiply-add, a vector
// lane that does something different from the scalar code) changes them. When a
// change of the sound is intended, record the new hashes printed by the failure.
// Each compiled form of the loop that the processor runs must give them: the
// baseline as called, the faster forms as the plug-in runs them, with
// flush-to-zero set (the 32-bit ARM NEON form runs only then).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "MachineFixture.h"
#include "framework/FlushToZero.h"

namespace {

enum class Signal { Noise, Sweep, Impulse, Silence };

struct RenderCase {
    const char* name;
    int model;
    double rate;
    Signal signal;
    std::vector<int> calls;  // call sizes, cycled
    bool modulation;
    bool hiss;  // a hiss generator of the test's own switched on
    std::uint64_t hash;
    // The character controls: the model's own hiss and wow and flutter.
    float hissShare = 0.0f;
    double flutterScale = 1.0;
    TapeQuality quality = TapeQuality::Standard;
};

std::vector<float> signal(Signal kind, std::size_t n, double rate, std::uint32_t seed)
{
    switch (kind) {
    case Signal::Noise:
        return noise(n, 0.9f, seed);
    case Signal::Sweep: {
        // Exponential sweep, 20 Hz to 20 kHz, near full scale.
        std::vector<float> out(n);
        const double duration = static_cast<double>(n) / rate;
        const double ratio = std::log(1000.0);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double phase = 6.283185307179586 * 20.0 * duration / ratio * (std::exp(t / duration * ratio) - 1.0);
            out[i] = static_cast<float>(0.95 * std::sin(phase + seed));
        }
        return out;
    }
    case Signal::Impulse: {
        std::vector<float> out(n, 0.0f);
        out[100] = 1.0f;
        out[n / 2] = seed == 1 ? -4.0f : 3.0f;  // far into the limiter
        return out;
    }
    case Signal::Silence:
        break;
    }
    return std::vector<float>(n, 0.0f);
}

void appendHash(std::uint64_t& hash, float x)
{
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    for (int b = 0; b < 4; ++b) {
        hash ^= (bits >> (8 * b)) & 0xffu;
        hash *= 0x100000001b3u;
    }
}

std::uint64_t render(const RenderCase& c, InstructionSet instructions)
{
    auto machine = preparedMachine(c.model, c.rate);
    machine->instructions = instructions;
    if (c.quality != TapeQuality::Standard) {
        machine->setQuality(c.quality);
        machine->reset();
    }
    const bool hissing = c.hiss || c.hissShare > 0.0f;
    if (c.hissShare > 0.0f || c.flutterScale != 1.0) {
        machine->setCharacter(c.hissShare, c.flutterScale);
        machine->reset();
        machine->hissDirection = 1;
    }
    TapeModel hissModel = *machine->model;
    if (c.hiss) {
        // A generator of its own, apart from the models' calibrated hiss, at
        // a share of exactly 1.
        hissModel.hissEnabled = 1;
        hissModel.hissLowShelfFreq = 200.0;
        hissModel.hissLowShelfGainDb = 6.0;
        hissModel.hissHighShelfFreq = 5000.0;
        hissModel.hissHighShelfGainDb = -4.0;
        hissModel.hissModSlope = 0.5;
        hissModel.hissModThresholdDb = -40.0;
        hissModel.hissModMaxDb = 6.0;
        machine->model = &hissModel;
        machine->hissColour = designHissColour(200.0, 6.0, 5000.0, -4.0, c.rate);
        machine->hissAmplitude = 0.01;
        machine->hissDirection = 1;
        machine->setCharacter(1.0f, 1.0);
        machine->reset();
    }

    const std::size_t n = c.signal == Signal::Noise ? 24000 : 8192;
    const std::vector<float> left = signal(c.signal, n, c.rate, 1);
    const std::vector<float> right = signal(c.signal, n, c.rate, 2);
    std::vector<float> drive(n);
    for (std::size_t i = 0; i < n; ++i)  // -6 dB .. +12 dB and back, times the model's input gain
        drive[i] = static_cast<float>(machine->inputGain * std::pow(10.0, (3.0 + 9.0 * std::sin(0.0007 * static_cast<double>(i))) / 20.0));

    std::vector<float> outL(n), outR(n);
    std::optional<kesto::ScopedFlushToZero> flushToZero;
    if (instructions != InstructionSet::baseline)
        flushToZero.emplace();
    std::size_t next = 0;
    for (std::size_t done = 0; done < n;) {
        const std::size_t count = std::min(static_cast<std::size_t>(c.calls[next++ % c.calls.size()]), n - done);
        if (hissing && done >= n / 2)
            machine->hissDirection = -1;
        machine->process(left.data() + done, right.data() + done, outL.data() + done, outR.data() + done,
                         static_cast<int>(count), drive.data() + done, c.modulation);
        done += count;
    }

    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::size_t i = 0; i < n; ++i) {
        appendHash(hash, outL[i]);
        appendHash(hash, outR[i]);
    }
    return hash;
}

std::string hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llxu", static_cast<unsigned long long>(value));
    return text;
}

const std::vector<int> kEngineRuns = {64};
const std::vector<int> kOddCalls = {1, 7, 13, 64, 3, 29, 16, 5};
const std::vector<int> kOneCall = {24000};  // the whole signal at once
// Two long calls; the hiss turns off between them, where kOddCalls turns it off.
const std::vector<int> kTwoCalls = {12001, 11999};

}  // namespace

TEST(ReferenceRender, RendersAreUnchangedBitForBit)
{
    const RenderCase cases[] = {
        {"cassette noise", 0, 48000.0, Signal::Noise, kEngineRuns, true, false, 0xa0d4f7ddca4c2dcdu},
        {"deck noise", 1, 48000.0, Signal::Noise, kEngineRuns, true, false, 0x5c9df230fd7a2207u},
        {"reel noise", 2, 48000.0, Signal::Noise, kEngineRuns, true, false, 0x53d27636693d71dcu},
        {"cassette noise odd calls 44.1k", 0, 44100.0, Signal::Noise, kOddCalls, true, false, 0xc1d0a1d26d68dc48u},
        {"deck noise odd calls 96k", 1, 96000.0, Signal::Noise, kOddCalls, true, false, 0xfd46c554c07fd652u},
        {"reel noise odd calls 44.1k", 2, 44100.0, Signal::Noise, kOddCalls, true, false, 0x4ab4c6c1d9f3f044u},
        {"cassette sweep", 0, 48000.0, Signal::Sweep, kOddCalls, true, false, 0x8748880d59b7a1f6u},
        {"deck sweep", 1, 48000.0, Signal::Sweep, kEngineRuns, true, false, 0x0f10ac31520479d3u},
        {"reel sweep 96k", 2, 96000.0, Signal::Sweep, kOddCalls, true, false, 0xd989e87c8862ddbdu},
        {"cassette impulse", 0, 48000.0, Signal::Impulse, kEngineRuns, true, false, 0x3f47039dc8967878u},
        {"deck impulse", 1, 44100.0, Signal::Impulse, kOddCalls, true, false, 0xe698fa23e8ee5672u},
        {"reel impulse", 2, 48000.0, Signal::Impulse, kOddCalls, true, false, 0x94776101d47ed6f5u},
        {"cassette silence", 0, 48000.0, Signal::Silence, kOddCalls, true, false, 0xeb05052ea5b62325u},
        {"deck silence", 1, 48000.0, Signal::Silence, kEngineRuns, true, false, 0xeb05052ea5b62325u},
        {"reel silence", 2, 48000.0, Signal::Silence, kEngineRuns, true, false, 0xeb05052ea5b62325u},
        {"deck noise without modulation", 1, 48000.0, Signal::Noise, kOddCalls, false, false, 0x1ec63a3f79fd3393u},
        {"deck noise with hiss", 1, 48000.0, Signal::Noise, kOddCalls, true, true, 0x8ebb1ee2a1a2c197u},
        // How the calls split the signal changes nothing: the same hashes as above.
        {"reel noise 44.1k in one call", 2, 44100.0, Signal::Noise, kOneCall, true, false, 0x4ab4c6c1d9f3f044u},
        {"deck noise with hiss in two calls", 1, 48000.0, Signal::Noise, kTwoCalls, true, true, 0x8ebb1ee2a1a2c197u},
        {"cassette sweep with hiss", 0, 44100.0, Signal::Sweep, kEngineRuns, true, true, 0x5761338c4188b472u},
        // The models' own character: their hiss, and wow and flutter scaled.
        {"cassette noise, its hiss, wow and flutter at 200 %", 0, 48000.0, Signal::Noise, kOddCalls, true, false,
         0xa317166bf2b406a6u, 1.0f, 2.0},
        {"reel sweep, its hiss at 200 %, a steady tape", 2, 44100.0, Signal::Sweep, kEngineRuns, true, false,
         0xa1fc336d59e80106u, 2.0f, 0.0},
        {"deck noise, its hiss, odd calls", 1, 48000.0, Signal::Noise, kOddCalls, true, false, 0x05841722bc1e9fa9u,
         1.0f, 1.0},
        {"deck noise, its hiss, in two calls", 1, 48000.0, Signal::Noise, kTwoCalls, true, false, 0x05841722bc1e9fa9u,
         1.0f, 1.0},
        // The saturator at High, and again split differently.
        {"cassette noise at high", 0, 48000.0, Signal::Noise, kOddCalls, true, false, 0xdc69b600839a8ff8u, 0.0f, 1.0,
         TapeQuality::High},
        {"deck impulse at high", 1, 44100.0, Signal::Impulse, kOddCalls, true, false, 0x67bd8e6a06f13007u, 0.0f, 1.0,
         TapeQuality::High},
        {"reel sweep 96k at high", 2, 96000.0, Signal::Sweep, kEngineRuns, true, false, 0x70d7b1bcf036ea65u, 0.0f, 1.0,
         TapeQuality::High},
        {"cassette noise at high in one call", 0, 48000.0, Signal::Noise, kOneCall, true, false, 0xdc69b600839a8ff8u, 0.0f, 1.0,
         TapeQuality::High},
    };
    // Every compiled form of the loop that this processor runs.
    std::vector<InstructionSet> forms = {InstructionSet::baseline};
    if (fastestInstructionSet() != InstructionSet::baseline)
        forms.push_back(fastestInstructionSet());
    for (const InstructionSet form : forms)
        for (const RenderCase& c : cases)
            EXPECT_EQ(hex(render(c, form)), hex(c.hash)) << c.name << ", form " << static_cast<int>(form);
}
