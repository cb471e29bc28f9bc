// A tape machine's character controls, read at each of their settings: the
// hiss as the noise beside a quiet tone, and wow and flutter by the flutter
// meter of WowAndFlutter.
//
// A machine hisses only while its tape carries a signal, and its hiss rises
// with a loud one (modulation noise). The quiet tone keeps the hiss on while
// staying far below where it rises, and its own modulation noise (the level
// wobble and flutter sidebands that "Noise with a signal" reads at -20 dBFS)
// lies 40 dB lower than there, so what is read is the hiss alone.
#pragma once

#include <cstddef>
#include <vector>

#include "analysis/FlutterAnalysis.h"
#include "bench/Device.h"
#include "bench/NoiseWithTone.h"

namespace measure {

// A 1 kHz tone at -60 dBFS.
NoiseWithToneSettings quietToneSettings();

struct HissAtSetting {
    double percent = 0.0;
    NoiseWithTone noise;  // beside the quiet tone
};

struct FlutterAtSetting {
    double percent = 0.0;
    FlutterReading flutter;
};

// Each setting from a freshly made device; the windows open after `latencySamples`.
std::vector<HissAtSetting> measureHissSettings(const std::vector<ControlVariant>& settings,
                                               std::size_t latencySamples);
std::vector<FlutterAtSetting> measureFlutterSettings(const std::vector<ControlVariant>& settings);

}  // namespace measure
