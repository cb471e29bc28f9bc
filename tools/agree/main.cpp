// agree: renders a fixed set of cases through the plug-in, and compares the
// renderings of different builds.
//
//   agree render OUT [PLUGIN]               every case through PLUGIN (default: the
//                                           plug-in of this build) into the file OUT
//   agree render-lv2 OUT [LIBRARY]          the same through the LV2 plug-in's library
//                                           (default: the one in this build's bundle)
//   agree compare [--limit X] NAME=FILE...  largest absolute difference per case
//                                           between every pair of files
//
// The x86_64, aarch64 and armhf builds must compute the same audio, and each
// build's LV2 plug-in exactly the audio of its VST plug-in: scripts/agreement
// renders with each build (the ARM ones under qemu) and compares the files. The
// inputs are generated here without libm, so they are identical on every target.
//
// Each case is one fresh instance at 44.1 kHz fed one signal (noise, sweep,
// impulses, silence) with one starting model and power state. During the signal
// the volume drops (frame 10000), the model changes to the next one (20000, a
// crossfade) and the power switch flips (28000, the power fade). The mix cases
// start at 50 %, glide to 0 % (12000) and back to 100 % (22000) before the power
// flips. Host blocks cycle through irregular sizes so that block splitting is
// part of the check.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "agree/CaseFile.h"
#include "agree/Signals.h"
#include "lv2host/Lv2Host.h"
#include "vsthost/VstHost.h"

#ifndef FERROWIND_AGREE_PLUGIN
#define FERROWIND_AGREE_PLUGIN ""
#endif
#ifndef FERROWIND_AGREE_LV2_PLUGIN
#define FERROWIND_AGREE_LV2_PLUGIN ""
#endif

namespace {

using agree::CaseFile;
using agree::RenderedCase;
using agree::StereoSignal;

constexpr std::uint32_t kSampleRate = 44100;
constexpr std::size_t kFrames = 32768;
constexpr std::int32_t kMaxBlock = 1024;
constexpr std::size_t kBlockPattern[] = {512, 1, 333, 1024, 64, 7, 256};

// The plug-in's controls by parameter index, with their values as the user sets
// them (dB, model, 0 or 1, %). The VST host sends them normalised, the LV2 host
// as port values; the plug-in's mappings must make the same settings of both.
constexpr std::int32_t kVolume = 0;
constexpr std::int32_t kDrive = 1;
constexpr std::int32_t kTape = 2;
constexpr std::int32_t kPower = 3;
constexpr std::int32_t kMix = 11;
constexpr std::int32_t kHiss = 12;
constexpr std::int32_t kFlutter = 13;
float normalised(std::int32_t parameter, float plain) {
    switch (parameter) {
        case kVolume: return (plain + 24.0f) / 36.0f;
        case kDrive: return (plain + 12.0f) / 30.0f;
        case kTape: return plain / 2.0f;
        case kMix: return plain / 100.0f;
        case kHiss:
        case kFlutter: return plain / 200.0f;
        default: return plain;
    }
}

// LV2 ports of the same plug-in: audio 0..3, the first four controls from 4 in
// parameter order, then seven display outputs and the latency, the time port
// (left unconnected), the mix, the hiss and the wow and flutter.
constexpr const char* kLv2Uri = "urn:quenmoor:ferrowind";
constexpr std::uint32_t kLv2FirstControl = 4;
constexpr std::uint32_t kLv2FirstOutput = 8;
constexpr std::uint32_t kLv2OutputPorts = 8;
constexpr std::uint32_t kLv2MixPort = 17;
constexpr std::uint32_t kLv2HissPort = 18;
constexpr std::uint32_t kLv2FlutterPort = 19;
struct Lv2Control {
    std::int32_t parameter;
    std::uint32_t port;
};
constexpr Lv2Control kLv2Controls[] = {{kVolume, kLv2FirstControl},     {kDrive, kLv2FirstControl + 1},
                                       {kTape, kLv2FirstControl + 2},   {kPower, kLv2FirstControl + 3},
                                       {kMix, kLv2MixPort},             {kHiss, kLv2HissPort},
                                       {kFlutter, kLv2FlutterPort}};
constexpr std::size_t kControlCount = std::size(kLv2Controls);

const char* const kModelNames[] = {"cassette", "reference", "reel"};

struct Change {
    std::size_t frame;
    std::int32_t parameter;
    float plain;
};

struct Signal {
    const char* name;
    StereoSignal samples;
};

// One instance of either format, driven the same way.
class Instance {
public:
    virtual ~Instance() = default;
    virtual void set(std::int32_t parameter, float plain) = 0;
    virtual void start() = 0;
    virtual void process(float* const* inputs, float* const* outputs, std::size_t frames) = 0;
};

class VstInstance final : public Instance {
public:
    explicit VstInstance(const std::shared_ptr<vsthost::Library>& library) : effect(library, options()) {
        if (effect.numInputs() != 2 || effect.numOutputs() != 2)
            throw vsthost::Error("the plug-in is not a stereo effect");
        effect.setSampleRate(static_cast<float>(kSampleRate));
        effect.setBlockSize(kMaxBlock);
    }
    void set(std::int32_t parameter, float plain) override { effect.setParameter(parameter, normalised(parameter, plain)); }
    void start() override { effect.mainsChanged(true); }
    void process(float* const* inputs, float* const* outputs, std::size_t frames) override {
        effect.process(inputs, outputs, frames);
    }

private:
    static vsthost::HostOptions options() {
        vsthost::HostOptions o;
        o.recordCalls = false;
        return o;
    }
    vsthost::Effect effect;
};

class Lv2Instance final : public Instance {
public:
    explicit Lv2Instance(const std::shared_ptr<lv2host::Library>& library) : plugin(library, kLv2Uri, setup()) {
        for (std::size_t i = 0; i < kControlCount; ++i) plugin.connect(kLv2Controls[i].port, &controls[i]);
        for (std::uint32_t i = 0; i < kLv2OutputPorts; ++i) plugin.connect(kLv2FirstOutput + i, &outputPorts[i]);
    }
    void set(std::int32_t parameter, float plain) override {
        for (std::size_t i = 0; i < kControlCount; ++i)
            if (kLv2Controls[i].parameter == parameter) controls[i] = plain;
    }
    void start() override { plugin.activate(); }
    void process(float* const* inputs, float* const* outputs, std::size_t frames) override {
        for (std::uint32_t c = 0; c < 2; ++c) {
            plugin.connect(c, inputs[c]);
            plugin.connect(2 + c, outputs[c]);
        }
        plugin.run(static_cast<std::uint32_t>(frames));
    }

private:
    static lv2host::HostSetup setup() {
        lv2host::HostSetup s;
        s.sampleRate = kSampleRate;
        s.maxBlockLength = kMaxBlock;
        return s;
    }
    lv2host::Plugin plugin;
    float controls[kControlCount] = {0.0f, 0.0f, 1.0f, 1.0f, 100.0f, 0.0f, 100.0f};
    float outputPorts[kLv2OutputPorts] = {};
};

RenderedCase renderCase(Instance& instance, const StereoSignal& input, const std::vector<Change>& changes) {
    std::size_t nextChange = 0;
    for (; nextChange < changes.size() && changes[nextChange].frame == 0; ++nextChange)
        instance.set(changes[nextChange].parameter, changes[nextChange].plain);
    instance.start();

    StereoSignal in = input;  // both hosts take non-const input pointers
    RenderedCase out;
    out.channels.assign(2, std::vector<float>(kFrames));
    std::size_t blockIndex = 0;
    for (std::size_t done = 0; done < kFrames;) {
        for (; nextChange < changes.size() && changes[nextChange].frame <= done; ++nextChange)
            instance.set(changes[nextChange].parameter, changes[nextChange].plain);
        const std::size_t end = nextChange < changes.size() ? changes[nextChange].frame : kFrames;
        const std::size_t pattern = kBlockPattern[blockIndex++ % std::size(kBlockPattern)];
        const std::size_t frames = std::min(pattern, end - done);
        float* const inputs[2] = {in.left.data() + done, in.right.data() + done};
        float* const outputs[2] = {out.channels[0].data() + done, out.channels[1].data() + done};
        instance.process(inputs, outputs, frames);
        done += frames;
    }
    return out;
}

enum class Format { vst, lv2 };

int render(Format format, const std::string& outPath, const std::string& pluginPath) {
    if (pluginPath.empty()) throw vsthost::Error("no plug-in given and none built with this tool");
    std::shared_ptr<vsthost::Library> vstLibrary;
    std::shared_ptr<lv2host::Library> lv2Library;
    if (format == Format::vst) {
        vstLibrary = vsthost::Library::open(pluginPath);
    } else {
        lv2Library = lv2host::Library::open(pluginPath);
    }
    const auto newInstance = [&]() -> std::unique_ptr<Instance> {
        if (vstLibrary) return std::make_unique<VstInstance>(vstLibrary);
        return std::make_unique<Lv2Instance>(lv2Library);
    };

    const Signal signals[] = {
        {"noise", agree::whiteNoise(kFrames)},
        {"sweep", agree::logSweep(kFrames, kSampleRate)},
        {"impulses", agree::impulseTrain(kFrames)},
        {"silence", agree::silence(kFrames)},
    };
    CaseFile file;
    file.sampleRate = kSampleRate;
    for (const Signal& signal : signals)
        for (int model = 0; model < 3; ++model)
            for (bool powerOn : {true, false}) {
                const std::vector<Change> changes = {
                    {0, kTape, static_cast<float>(model)},
                    {0, kPower, powerOn ? 1.0f : 0.0f},
                    {0, kDrive, 6.0f},
                    {0, kVolume, 0.0f},
                    {10000, kVolume, -9.0f},
                    {20000, kTape, static_cast<float>((model + 1) % 3)},
                    {28000, kPower, powerOn ? 0.0f : 1.0f},
                };
                const std::unique_ptr<Instance> instance = newInstance();
                RenderedCase c = renderCase(*instance, signal.samples, changes);
                c.name = std::string(signal.name) + "/" + kModelNames[model] + (powerOn ? "/on" : "/off");
                file.cases.push_back(std::move(c));
            }
    for (const Signal& signal : signals) {
        const std::vector<Change> changes = {
            {0, kMix, 50.0f},      {0, kDrive, 6.0f},     {12000, kMix, 0.0f}, {20000, kTape, 2.0f},
            {22000, kMix, 100.0f}, {28000, kPower, 0.0f},
        };
        const std::unique_ptr<Instance> instance = newInstance();
        RenderedCase c = renderCase(*instance, signal.samples, changes);
        c.name = std::string(signal.name) + "/mix";
        file.cases.push_back(std::move(c));
    }
    // The character controls moving: hiss in, wow and flutter up, then the
    // hiss to the top and the speed steady across a model change.
    for (const Signal& signal : signals) {
        const std::vector<Change> changes = {
            {0, kHiss, 100.0f},     {0, kFlutter, 200.0f}, {0, kTape, 0.0f},      {12000, kHiss, 200.0f},
            {12000, kFlutter, 0.0f}, {20000, kTape, 2.0f},  {26000, kHiss, 30.0f}, {26000, kMix, 60.0f},
        };
        const std::unique_ptr<Instance> instance = newInstance();
        RenderedCase c = renderCase(*instance, signal.samples, changes);
        c.name = std::string(signal.name) + "/character";
        file.cases.push_back(std::move(c));
    }
    agree::writeCaseFile(outPath, file);
    std::printf("agree: %zu cases from %s written to %s\n", file.cases.size(), pluginPath.c_str(),
                outPath.c_str());
    return 0;
}

// Largest absolute difference between two renderings of one case; infinite when
// either holds a non-finite sample, which no build may produce.
double largestDifference(const RenderedCase& a, const RenderedCase& b) {
    double largest = 0.0;
    for (std::size_t ch = 0; ch < a.channels.size(); ++ch)
        for (std::size_t i = 0; i < a.channels[ch].size(); ++i) {
            const float x = a.channels[ch][i];
            const float y = b.channels[ch][i];
            if (!std::isfinite(x) || !std::isfinite(y)) return HUGE_VAL;
            largest = std::max(largest, std::fabs(static_cast<double>(x) - static_cast<double>(y)));
        }
    return largest;
}

bool sameShape(const RenderedCase& a, const RenderedCase& b) {
    if (a.name != b.name || a.channels.size() != b.channels.size()) return false;
    for (std::size_t ch = 0; ch < a.channels.size(); ++ch)
        if (a.channels[ch].size() != b.channels[ch].size()) return false;
    return true;
}

std::string formatDifference(double d) {
    if (d == 0.0) return "0";
    if (std::isinf(d)) return "non-finite";
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", d);
    return text;
}

int compare(const std::vector<std::string>& args) {
    double limit = 1e-6;
    std::vector<std::string> names;
    std::vector<CaseFile> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--limit" && i + 1 < args.size()) {
            limit = std::strtod(args[++i].c_str(), nullptr);
            continue;
        }
        const std::size_t eq = args[i].find('=');
        if (eq == std::string::npos || eq == 0) throw vsthost::Error("expected NAME=FILE, got " + args[i]);
        names.push_back(args[i].substr(0, eq));
        files.push_back(agree::readCaseFile(args[i].substr(eq + 1)));
    }
    if (files.size() < 2) throw vsthost::Error("compare needs at least two files");

    bool agreed = true;
    for (std::size_t f = 1; f < files.size(); ++f) {
        bool same = files[f].sampleRate == files[0].sampleRate && files[f].cases.size() == files[0].cases.size();
        for (std::size_t c = 0; same && c < files[0].cases.size(); ++c)
            same = sameShape(files[0].cases[c], files[f].cases[c]);
        if (!same) {
            std::printf("%s and %s do not hold the same cases\n", names[0].c_str(), names[f].c_str());
            agreed = false;
        }
    }
    if (!agreed) return 1;

    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    std::printf("%-24s", "largest |difference|");
    for (std::size_t a = 0; a < files.size(); ++a)
        for (std::size_t b = a + 1; b < files.size(); ++b) {
            pairs.emplace_back(a, b);
            std::printf("  %18s", (names[a] + ":" + names[b]).c_str());
        }
    std::printf("\n");

    double overall = 0.0;
    std::size_t identical = 0;
    for (std::size_t c = 0; c < files[0].cases.size(); ++c) {
        std::printf("%-24s", files[0].cases[c].name.c_str());
        bool allZero = true;
        for (const auto& [a, b] : pairs) {
            const double d = largestDifference(files[a].cases[c], files[b].cases[c]);
            overall = std::max(overall, d);
            allZero = allZero && d == 0.0;
            std::printf("  %18s", formatDifference(d).c_str());
        }
        std::printf("%s\n", allZero ? "" : "  *");
        if (allZero) ++identical;
    }
    const bool passed = overall <= limit;
    std::printf("largest difference %s (limit %g); %zu of %zu cases bit-identical on all builds\n",
                formatDifference(overall).c_str(), limit, identical, files[0].cases.size());
    std::printf("agreement: %s\n", passed ? "passed" : "FAILED");
    return passed ? 0 : 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: agree render OUT [PLUGIN]\n"
                 "       agree render-lv2 OUT [LIBRARY]\n"
                 "       agree compare [--limit X] NAME=FILE NAME=FILE [...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() >= 2 && args.size() <= 3 && args[0] == "render")
            return render(Format::vst, args[1], args.size() == 3 ? args[2] : FERROWIND_AGREE_PLUGIN);
        if (args.size() >= 2 && args.size() <= 3 && args[0] == "render-lv2")
            return render(Format::lv2, args[1], args.size() == 3 ? args[2] : FERROWIND_AGREE_LV2_PLUGIN);
        if (!args.empty() && args[0] == "compare") return compare({args.begin() + 1, args.end()});
        return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "agree: %s\n", e.what());
        return 2;
    }
}
