#include "bench/CharacterControls.h"

#include "bench/WowAndFlutter.h"

namespace measure {

NoiseWithToneSettings quietToneSettings() {
    NoiseWithToneSettings settings;
    settings.levelDbfs = -60.0;
    return settings;
}

std::vector<HissAtSetting> measureHissSettings(const std::vector<ControlVariant>& settings,
                                               std::size_t latencySamples) {
    std::vector<HissAtSetting> readings;
    for (const ControlVariant& setting : settings)
        readings.push_back(
            {setting.percent, measureNoiseWithTone(*setting.makeDevice(), latencySamples, quietToneSettings())});
    return readings;
}

std::vector<FlutterAtSetting> measureFlutterSettings(const std::vector<ControlVariant>& settings) {
    std::vector<FlutterAtSetting> readings;
    for (const ControlVariant& setting : settings)
        readings.push_back({setting.percent, measureWowAndFlutter(*setting.makeDevice())});
    return readings;
}

}  // namespace measure
