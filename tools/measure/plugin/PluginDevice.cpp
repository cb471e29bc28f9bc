#include "plugin/PluginDevice.h"

#include <cmath>
#include <utility>

namespace measure {

namespace {

constexpr std::int32_t kTapeParameter = 2;
constexpr std::int32_t kPowerParameter = 3;

vsthost::HostOptions quietHost() {
    vsthost::HostOptions options;
    options.recordCalls = false;  // minutes of audio would record millions of time queries
    return options;
}

}  // namespace

const std::vector<MachineSetting>& benchSettings() {
    static const std::vector<MachineSetting> settings = {
        {"Consumer Cassette Deck", "cassette", "Consumer Cassette Deck", 0.0f, true},
        {"Reference Japanese Tape Deck", "deck", "Reference Japanese Tape Deck", 0.5f, true},
        {"Reel-to-Reel", "reel", "Reel-to-Reel", 1.0f, true},
        {"Power off (control)", "off", "Reference Japanese Tape Deck", 0.5f, false},
    };
    return settings;
}

PluginDevice::PluginDevice(std::shared_ptr<vsthost::Library> library, double sampleRate,
                           const MachineSetting& setting, int blockSize_)
    : effect(std::move(library), quietHost()), rate(sampleRate), blockSize(blockSize_) {
    effect.setRecording(false);
    if (effect.numInputs() < 1 || effect.numOutputs() < 1)
        throw vsthost::Error("the plug-in has no audio input or output");
    effect.setSampleRate(static_cast<float>(sampleRate));
    effect.setBlockSize(blockSize);
    // Text entry is how a user picks a model; the normalised value is checked
    // too, and set directly if the text was refused.
    if (!effect.stringToParameter(kTapeParameter, setting.tapeText) ||
        std::fabs(effect.getParameter(kTapeParameter) - setting.tapeValue) > 1e-6f) {
        effect.setParameter(kTapeParameter, setting.tapeValue);
    }
    effect.setParameter(kPowerParameter, setting.powerOn ? 1.0f : 0.0f);
    effect.mainsChanged(true);
}

std::vector<float> PluginDevice::run(const std::vector<float>& input) {
    const std::size_t frames = input.size();
    vsthost::AudioBuffer in(effect.numInputs(), frames);
    vsthost::AudioBuffer out(effect.numOutputs(), frames);
    for (std::int32_t c = 0; c < in.numChannels(); ++c) std::copy(input.begin(), input.end(), in.channel(c));
    effect.process(in, out, blockSize);
    return std::vector<float>(out.channel(0), out.channel(0) + frames);
}

int PluginDevice::reportedLatency() const { return effect.record().initialDelay; }

DeviceFactory pluginFactory(std::shared_ptr<vsthost::Library> library, double sampleRate,
                            const MachineSetting& setting) {
    return [library = std::move(library), sampleRate, setting]() -> std::unique_ptr<Device> {
        return std::make_unique<PluginDevice>(library, sampleRate, setting);
    };
}

}  // namespace measure
