// .fxp and .fxb preset files for plug-ins that keep their state in a chunk.
#pragma once

#include "vsthost/VstHost.h"

#include <string>

// Applies the chunk of a program (.fxp) or bank (.fxb) file. Throws RenderError
// when the file cannot be read, is not a preset, belongs to another plug-in, is
// truncated, or when the plug-in refuses the chunk.
void loadPreset(vsthost::Effect& effect, const std::string& path);

// Writes the plug-in's current state: a bank when the name ends in .fxb, else a
// program. The file appears complete or not at all.
void savePreset(vsthost::Effect& effect, const std::string& path);
