// .fxp and .fxb preset files for plug-ins that keep their state in a chunk.
#pragma once

#include "vsthost/VstHost.h"

#include <cstdint>
#include <string>
#include <vector>

// Applies the chunk of a program (.fxp) or bank (.fxb) file. Throws RenderError
// when the file cannot be read, is not a preset, belongs to another plug-in, is
// truncated, or when the plug-in refuses the chunk.
void loadPreset(vsthost::Effect& effect, const std::string& path);

// The plug-in's current state as preset file bytes: a bank when the name ends
// in .fxb, else a program. Throws RenderError when the plug-in keeps no chunk.
std::vector<std::uint8_t> presetBytes(vsthost::Effect& effect, const std::string& path);
