// The plug-in on the bench: one instance opened through the project's VST host,
// set as one bench setting says, fed the same signal on both inputs.
// Only the left output is measured; the two sides of a machine share its model.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/Device.h"
#include "bench/MachineMeasurements.h"
#include "plugin/BenchSettings.h"
#include "vsthost/VstHost.h"

namespace measure {

// A host that keeps no record of the plug-in's calls: minutes of audio would
// record millions of time queries.
vsthost::HostOptions quietHost();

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

// The setting at each of its drives (none when it names no drive).
std::vector<DriveVariant> driveVariants(const std::shared_ptr<vsthost::Library>& library, double sampleRate,
                                        const MachineSetting& setting);

// The setting with one more control at each of `steps` (its mixes, hiss or
// flutter settings; none when it names none).
std::vector<ControlVariant> controlVariants(const std::shared_ptr<vsthost::Library>& library, double sampleRate,
                                           const MachineSetting& setting, const std::vector<PercentSetting>& steps);

}  // namespace measure
