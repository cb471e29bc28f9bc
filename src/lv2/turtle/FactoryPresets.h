// The factory presets: two or three per machine, named for what they do, and
// "Default". The one list: the LV2 bundle's Turtle, the VST program files and
// ferrowind-render --preset all read it. Settings name parameters by id and
// give plain values, as a host's port values are. Free of the framework, so
// that a tool can use it without the engine.
#pragma once

#include <cstddef>
#include <vector>

namespace ferrowind::lv2 {

struct PresetSetting {
    const char* id;
    float value;
};

struct FactoryPreset {
    const char* slug;   // the last part of the preset's URI; never changes
    const char* label;  // shown to the user, and the VST program's name
    std::vector<PresetSetting> settings;
};

// A VST program file holds a name of at most this many bytes.
inline constexpr std::size_t kLongestPresetLabel = 27;

const std::vector<FactoryPreset>& factoryPresets();

// The "Default" preset, every input at its default value, then the factory
// presets: all that the bundle offers.
const std::vector<FactoryPreset>& bundledPresets();

// The preset's settings, then every other input at its default: a preset sets
// every control (a mix left at 30 % would otherwise stay).
std::vector<PresetSetting> everySetting(const FactoryPreset& preset);

}  // namespace ferrowind::lv2
