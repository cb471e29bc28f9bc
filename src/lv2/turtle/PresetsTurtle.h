// The factory presets in the LV2 bundle: presets.ttl and the banks, one per machine.
#pragma once

#include <string>

#include "framework/Plugin.h"
#include "lv2/turtle/FactoryPresets.h"

namespace ferrowind::lv2 {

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
