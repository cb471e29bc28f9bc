#include "machine/MachineDevice.h"

#include <algorithm>
#include <cmath>

namespace measure {

MachineDevice::MachineDevice(double sampleRate, const MachineDeviceSetting& setting)
    : machine(std::make_unique<TapeMachine>()) {
    machine->prepare(sampleRate);
    machine->setModel(setting.model);
    machine->setQuality(setting.quality);
    machine->setCharacter(0.0f, setting.flutterScale);
    machine->reset();
    // As the engine passes it: the model's input gain times the drive.
    drive = static_cast<float>(machine->inputGain * std::pow(10.0, setting.driveDb / 20.0));
}

std::vector<float> MachineDevice::run(const std::vector<float>& input) {
    constexpr int kBlock = 512;
    const std::vector<float> drives(kBlock, drive);
    std::vector<float> left(input.size()), right(input.size());
    for (std::size_t done = 0; done < input.size(); done += kBlock) {
        const int count = static_cast<int>(std::min<std::size_t>(kBlock, input.size() - done));
        machine->process(input.data() + done, input.data() + done, left.data() + done, right.data() + done, count,
                         drives.data(), true);
    }
    return left;
}

DeviceFactory machineFactory(double sampleRate, const MachineDeviceSetting& setting) {
    return [sampleRate, setting] { return std::make_unique<MachineDevice>(sampleRate, setting); };
}

}  // namespace measure
