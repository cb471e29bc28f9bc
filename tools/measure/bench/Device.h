// The device on the bench: anything that turns a mono test signal into a mono
// output at a fixed sampling rate. The plug-in is one (PluginDevice); the tests
// put known devices here (a pure delay, a cubic, a frequency modulator) to show
// that the measurements read what they should.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace measure {

class Device {
public:
    virtual ~Device() = default;
    virtual double sampleRate() const = 0;
    // Runs `input` through the device, continuing from its present state, and
    // returns an output of the same length.
    virtual std::vector<float> run(const std::vector<float>& input) = 0;
};

// Each measurement starts from a freshly made device, so that no figure depends
// on which measurement ran before it.
using DeviceFactory = std::function<std::unique_ptr<Device>()>;

// The device with one of its controls at a percentage, for a figure read at
// each setting of that control.
struct ControlVariant {
    double percent = 0.0;
    DeviceFactory makeDevice;
};

// Peak amplitude of a sine at a level in dBFS (0 dBFS: a full-scale sine, peak 1.0).
double amplitudeOf(double dbfs);
double dbfsOf(double amplitude);
// The level of a signal of RMS `rms` relative to a full-scale sine (RMS 1/sqrt 2).
double dbfsOfRms(double rms);

}  // namespace measure
