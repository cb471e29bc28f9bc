// One tape machine on the bench without the plug-in around it: the DSP path
// run directly, so that settings the plug-in does not publish (the saturator's
// oversampling quality) can be measured with the bench's own methods. Both
// sides get the test signal; the left output is measured. The drive is held
// (no smoothing); the hiss is off, as the plug-in's default.
#pragma once

#include <memory>

#include "bench/Device.h"
#include "dsp/TapeMachine.h"

namespace measure {

struct MachineDeviceSetting {
    int model = 0;
    TapeQuality quality = TapeQuality::Standard;
    double driveDb = 0.0;
    double flutterScale = 1.0;  // wow, flutter, wobble and dropouts: 1 the model's own, 0 a steady tape
};

class MachineDevice : public Device {
public:
    MachineDevice(double sampleRate, const MachineDeviceSetting& setting);

    double sampleRate() const override { return machine->sampleRate; }
    std::vector<float> run(const std::vector<float>& input) override;

private:
    std::unique_ptr<TapeMachine> machine;  // large: on the heap
    float drive = 1.0f;
};

DeviceFactory machineFactory(double sampleRate, const MachineDeviceSetting& setting);

}  // namespace measure
