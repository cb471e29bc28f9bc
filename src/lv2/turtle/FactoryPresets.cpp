#include "lv2/turtle/FactoryPresets.h"

#include <string>

#include "engine/PublishedParameters.h"

namespace ferrowind::lv2 {

// Each preset's Volume makes up for what its drive takes away on dynamic
// material, so the built-in demo plays as loud through it as with the power
// off and an A/B against the dry track is fair (the LV2 tests hold it within
// 0.3 dB). The worn walkman and the steady studio tape show the character
// controls off: all the hiss and wobble a tired cassette has, and a reel that
// hisses as a studio machine does but never wavers.
const std::vector<FactoryPreset>& factoryPresets() {
    static const std::vector<FactoryPreset> presets = {
        {"cassette-lofi", "Cassette: Lo-Fi Wobble", {{"tape", 0}, {"drive", 9}, {"volume", 1}, {"power", 1}}},
        {"cassette-warm", "Cassette: Gentle Warmth", {{"tape", 0}, {"drive", 0}, {"volume", -0.3f}, {"power", 1}}},
        {"cassette-worn", "Cassette: Worn Walkman",
         {{"tape", 0}, {"drive", 6}, {"volume", 0.3f}, {"power", 1}, {"hiss", 200}, {"flutter", 170}}},
        {"reference-glue", "Reference Deck: Mix Glue", {{"tape", 1}, {"drive", 3}, {"volume", 1}, {"power", 1}}},
        {"reference-hot", "Reference Deck: Saturation", {{"tape", 1}, {"drive", 12}, {"volume", 3.5f}, {"power", 1}}},
        {"reel-bus", "Reel-to-Reel: Bus Polish", {{"tape", 2}, {"drive", 4}, {"volume", -0.5f}, {"power", 1}}},
        {"reel-drive", "Reel-to-Reel: Driven Tape", {{"tape", 2}, {"drive", 15}, {"volume", 0}, {"power", 1}}},
        {"reel-steady", "Reel-to-Reel: Steady Studio",
         {{"tape", 2}, {"drive", 6}, {"volume", -0.7f}, {"power", 1}, {"hiss", 100}, {"flutter", 0}}},
    };
    return presets;
}

const std::vector<FactoryPreset>& bundledPresets() {
    static const std::vector<FactoryPreset> presets = [] {
        FactoryPreset defaults{"default", "Default", {}};
        for (const PublishedParameter& p : kPublishedParameters)
            if (!p.output) defaults.settings.push_back({p.id, p.defaultValue});
        std::vector<FactoryPreset> all{defaults};
        all.insert(all.end(), factoryPresets().begin(), factoryPresets().end());
        return all;
    }();
    return presets;
}

std::vector<PresetSetting> everySetting(const FactoryPreset& preset) {
    std::vector<PresetSetting> all = preset.settings;
    for (const PublishedParameter& p : kPublishedParameters) {
        if (p.output) continue;
        bool named = false;
        for (const PresetSetting& setting : preset.settings) named = named || std::string(setting.id) == p.id;
        if (!named) all.push_back({p.id, p.defaultValue});
    }
    return all;
}

}  // namespace ferrowind::lv2
