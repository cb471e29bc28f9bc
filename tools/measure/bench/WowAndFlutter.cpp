#include "bench/WowAndFlutter.h"

#include "bench/Stimulus.h"

namespace measure {

FlutterReading measureWowAndFlutter(Device& device, const FlutterSettings& settings) {
    const double rate = device.sampleRate();
    std::vector<float> input;
    ToneWriter(rate).append(input, settings.toneHz, amplitudeOf(settings.levelDbfs),
                            samplesIn(settings.settleSeconds + settings.analyseSeconds, rate));
    const std::vector<float> output = device.run(input);
    return analyseFlutter(output.data(), output.size(), rate, settings.toneHz, settings.settleSeconds);
}

}  // namespace measure
