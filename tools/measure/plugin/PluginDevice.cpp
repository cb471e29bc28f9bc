#include "plugin/PluginDevice.h"

#include <cmath>
#include <utility>

namespace measure {

vsthost::HostOptions quietHost() {
    vsthost::HostOptions options;
    options.recordCalls = false;
    return options;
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
    for (const ParameterSetting& parameter : setting.parameters) {
        if (!effect.stringToParameter(parameter.index, parameter.text) ||
            std::fabs(effect.getParameter(parameter.index) - parameter.value) > 1e-6f) {
            effect.setParameter(parameter.index, parameter.value);
        }
    }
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

namespace {

// The setting with one more parameter set after its own.
DeviceFactory factoryWith(const std::shared_ptr<vsthost::Library>& library, double sampleRate,
                          MachineSetting setting, const ParameterSetting& parameter) {
    setting.parameters.push_back(parameter);
    return pluginFactory(library, sampleRate, setting);
}

}  // namespace

std::vector<DriveVariant> driveVariants(const std::shared_ptr<vsthost::Library>& library, double sampleRate,
                                        const MachineSetting& setting) {
    std::vector<DriveVariant> variants;
    for (const DriveSetting& drive : setting.drives)
        variants.push_back({drive.driveDb, factoryWith(library, sampleRate, setting, drive.parameter)});
    return variants;
}

std::vector<ControlVariant> controlVariants(const std::shared_ptr<vsthost::Library>& library, double sampleRate,
                                           const MachineSetting& setting, const std::vector<PercentSetting>& steps) {
    std::vector<ControlVariant> variants;
    for (const PercentSetting& step : steps)
        variants.push_back({step.percent, factoryWith(library, sampleRate, setting, step.parameter)});
    return variants;
}

}  // namespace measure
