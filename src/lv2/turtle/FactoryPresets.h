// The factory presets: two per machine, named for what they do. Settings name
// parameters by id and give plain values, as a host's port values are.
#pragma once

#include <string>
#include <vector>

#include "framework/Plugin.h"

namespace ferrowind::lv2 {

struct PresetSetting {
    const char* id;
    float value;
};

struct FactoryPreset {
    const char* slug;   // the last part of the preset's URI; never changes
    const char* label;  // shown to the user
    std::vector<PresetSetting> settings;
};

const std::vector<FactoryPreset>& factoryPresets();

// presets.ttl: every factory preset with all its control values. Throws
// std::runtime_error for a setting the registry does not have or would clamp.
std::string presetsTurtle(const kesto::Plugin& plugin);

inline constexpr const char* kPresetsFile = "presets.ttl";

std::string presetUri(const FactoryPreset& preset);

}  // namespace ferrowind::lv2
