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

// The "Default" preset, every input at its default value, then the factory
// presets: all that the bundle offers.
const std::vector<FactoryPreset>& bundledPresets();

// Presets are listed in banks, one per machine: the bank of the machine a
// preset selects (the default machine when it selects none).
std::string bankUri(int machine);
int presetMachine(const FactoryPreset& preset);

// The banks with their labels, as manifest and presets both state them.
std::string banksTurtle();

// presets.ttl: every factory preset with all its control values. Throws
// std::runtime_error for a setting the registry does not have or would clamp.
std::string presetsTurtle(const kesto::Plugin& plugin);

inline constexpr const char* kPresetsFile = "presets.ttl";

std::string presetUri(const FactoryPreset& preset);

}  // namespace ferrowind::lv2
