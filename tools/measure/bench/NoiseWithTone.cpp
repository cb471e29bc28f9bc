#include "bench/NoiseWithTone.h"

#include <vector>

#include "analysis/NoiseBesideTone.h"
#include "bench/BenchFloor.h"
#include "bench/Stimulus.h"

namespace measure {

NoiseWithTone measureNoiseWithTone(Device& device, std::size_t latencySamples, const NoiseWithToneSettings& settings) {
    const double rate = device.sampleRate();
    const std::size_t settle = samplesIn(settings.settleSeconds, rate);
    const std::size_t window = analysisWindow(settings.windowSeconds, rate);
    std::vector<float> input;
    ToneWriter(rate).append(input, settings.toneHz, amplitudeOf(settings.levelDbfs), settle + latencySamples + window);
    const std::vector<float> output = device.run(input);

    const NoiseLevels sent = noiseBesideTone(Spectrum(input.data() + settle, window, rate), settings.toneHz);
    const NoiseLevels received =
        noiseBesideTone(Spectrum(output.data() + settle + latencySamples, window, rate), settings.toneHz);
    NoiseWithTone noise;
    noise.toneHz = settings.toneHz;
    noise.toneDbfs = settings.levelDbfs;
    noise.noiseDbfs = dbfsOfRms(received.rms);
    noise.aWeightedDbfs = dbfsOfRms(received.aWeightedRms);
    noise.floorDbfs = dbfsOfRms(sent.rms);
    noise.floorAWeightedDbfs = dbfsOfRms(sent.aWeightedRms);
    noise.added = risesAboveFloor(noise.noiseDbfs, noise.floorDbfs) ||
                  risesAboveFloor(noise.aWeightedDbfs, noise.floorAWeightedDbfs);
    return noise;
}

}  // namespace measure
