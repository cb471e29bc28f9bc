// Runs a fixed number of stereo frames and exits, for instruction counts under
// valgrind --tool=callgrind (scripts/callgrind-bench) and under qemu
// (scripts/arm-cost). Start-up costs the same for any frame count, so the
// difference of two runs divided by the difference of their frame counts is
// the cost of one frame.
//
//   ferrowind-frame-cost machine   MODEL RATE BLOCK FRAMES   TapeMachine::process
//   ferrowind-frame-cost machine-high MODEL RATE BLOCK FRAMES  the same, the saturator at TapeQuality::High
//   ferrowind-frame-cost plugin    MODEL RATE BLOCK FRAMES   processReplacing of ferrowind.so
//   ferrowind-frame-cost asleep    MODEL RATE BLOCK FRAMES   the same, silence after the engine slept
//   ferrowind-frame-cost mixed     MODEL RATE BLOCK FRAMES   the same, the mix at 50 %
//   ferrowind-frame-cost hissing   MODEL RATE BLOCK FRAMES   the same, the hiss at 100 %
//   ferrowind-frame-cost crossfade MODEL RATE BLOCK FRAMES   the same, the model switched between MODEL
//                                                            and the next one every 2048 frames, so
//                                                            both machines run for most of each stretch
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Programme.h"
#include "dsp/TapeMachine.h"
#include "framework/FlushToZero.h"
#include "vsthost/VstHost.h"

namespace {

int runMachine(int model, double rate, int block, long frames, const Programme& programme, TapeQuality quality)
{
    auto machine = std::make_unique<TapeMachine>();
    machine->prepare(rate);
    machine->setModel(model);
    machine->setQuality(quality);
    machine->reset();
    const std::vector<float> drive(static_cast<std::size_t>(block), static_cast<float>(1.4 * machine->inputGain));
    std::vector<float> outL(static_cast<std::size_t>(block)), outR(static_cast<std::size_t>(block));
    // As the plug-in runs it, which on armhf lets the NEON form run.
    const kesto::ScopedFlushToZero flushToZero;
    float check = 0.0f;
    std::size_t position = 0;
    for (long done = 0; done < frames; done += block) {
        if (position + static_cast<std::size_t>(block) > programme.size())
            position = 0;
        machine->process(programme.left.data() + position, programme.right.data() + position, outL.data(),
                         outR.data(), block, drive.data(), true);
        check += outL[0] + outR[0];
        position += static_cast<std::size_t>(block);
    }
    std::printf("%g\n", static_cast<double>(check));
    return 0;
}

enum class PluginRun { awake, asleep, crossfade, mixed, hissing };

// Frames between model changes in a crossfade run: a little more than the
// hold and the 30 ms ramp at 48 kHz, as in the crossfade benchmark.
constexpr long kCrossfadeStretch = 2048;

int runPlugin(int model, double rate, int block, long frames, const Programme& programme, PluginRun kind)
{
    const bool asleep = kind == PluginRun::asleep;
    auto library = vsthost::Library::open(FERROWIND_PLUGIN_PATH);
    vsthost::Effect effect(library, vsthost::HostOptions{kVstVersion, false});
    effect.setSampleRate(static_cast<float>(rate));
    effect.setBlockSize(block);
    effect.setParameter(2, static_cast<float>(model) * 0.5f);
    if (kind == PluginRun::mixed) effect.setParameter(11, 0.5f);
    if (kind == PluginRun::hissing) effect.setParameter(12, 0.5f);
    effect.mainsChanged(true);
    std::vector<float> outL(static_cast<std::size_t>(block)), outR(static_cast<std::size_t>(block));
    std::vector<float> silence(static_cast<std::size_t>(block), 0.0f);
    auto run = [&](const float* left, const float* right) {
        float* inputs[2] = {const_cast<float*>(left), const_cast<float*>(right)};
        float* outputs[2] = {outL.data(), outR.data()};
        effect.processReplacing(inputs, outputs, block);
    };
    if (asleep)  // four seconds of silence first, past the sleep threshold
        for (long done = 0; done < static_cast<long>(4 * rate); done += block)
            run(silence.data(), silence.data());
    float check = 0.0f;
    std::size_t position = 0;
    bool switched = false;
    for (long done = 0; done < frames; done += block) {
        if (position + static_cast<std::size_t>(block) > programme.size())
            position = 0;
        if (kind == PluginRun::crossfade && done % kCrossfadeStretch == 0) {
            switched = !switched;
            const int next = switched ? (model + 1) % 3 : model;
            effect.setParameter(2, static_cast<float>(next) * 0.5f);
        }
        if (asleep)
            run(silence.data(), silence.data());
        else
            run(programme.left.data() + position, programme.right.data() + position);
        check += outL[0] + outR[0];
        position += static_cast<std::size_t>(block);
    }
    std::printf("%g\n", static_cast<double>(check));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s machine|machine-high|plugin|asleep|crossfade|mixed|hissing MODEL RATE BLOCK FRAMES\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const int model = std::atoi(argv[2]);
    const double rate = std::atof(argv[3]);
    const int block = std::atoi(argv[4]);
    const long frames = std::atol(argv[5]);
    const Programme programme(rate);
    if (mode == "machine" || mode == "machine-high")
        return runMachine(model, rate, block, frames, programme,
                          mode == "machine" ? TapeQuality::Standard : TapeQuality::High);
    const PluginRun kind = mode == "asleep"      ? PluginRun::asleep
                           : mode == "crossfade" ? PluginRun::crossfade
                           : mode == "mixed"     ? PluginRun::mixed
                           : mode == "hissing"   ? PluginRun::hissing
                                                 : PluginRun::awake;
    return runPlugin(model, rate, block, frames, programme, kind);
}
