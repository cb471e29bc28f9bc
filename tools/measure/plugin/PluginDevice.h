// The plug-in on the bench: one instance opened through the project's VST host,
// set to a tape model and a power state, fed the same signal on both inputs.
// Only the left output is measured; the two sides of a machine share its model.
#pragma once

#include <memory>
#include <string>

#include "bench/Device.h"
#include "vsthost/VstHost.h"

namespace measure {

// One configuration of the machine under test.
struct MachineSetting {
    std::string name;       // as the report names it
    std::string key;        // short name for file columns
    std::string tapeText;   // the "Tape" choice text, set through effString2Parameter
    float tapeValue = 0.5f; // the same choice as a normalised value, checked after setting
    bool powerOn = true;
};

// The three models and the power-off control, in report order.
const std::vector<MachineSetting>& benchSettings();

class PluginDevice : public Device {
public:
    // Creates the instance, sets the rate, the block size and the controls, and
    // switches it on (effMainsChanged 1), which resets it to those controls.
    PluginDevice(std::shared_ptr<vsthost::Library> library, double sampleRate, const MachineSetting& setting,
                 int blockSize = 512);

    double sampleRate() const override { return rate; }
    std::vector<float> run(const std::vector<float>& input) override;

    // The latency the instance reports to its host (initialDelay).
    int reportedLatency() const;

private:
    vsthost::Effect effect;
    double rate;
    int blockSize;
};

DeviceFactory pluginFactory(std::shared_ptr<vsthost::Library> library, double sampleRate,
                            const MachineSetting& setting);

}  // namespace measure
