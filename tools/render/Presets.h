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

// Whether a name ends in .fxp (a program) or .fxb (a bank), in any case.
bool hasPresetEnding(const std::string& path);
// Whether a name ends in .fxp, in any case.
bool hasProgramEnding(const std::string& path);

// The name a program file takes when none is given: the file's own name
// without its ending, cut to the 27 bytes a program file keeps.
std::string programNameOf(const std::string& path);

// Whether the file begins as a preset, program or bank, of the plug-in with
// this unique id: a file that is safe to replace with a new preset.
bool isPresetOf(const std::string& path, std::int32_t fxId);

// The plug-in's current state as preset file bytes: a bank when the name ends
// in .fxb, else a program named `programName` (empty: programNameOf(path)).
// Throws RenderError when the plug-in keeps no chunk.
std::vector<std::uint8_t> presetBytes(vsthost::Effect& effect, const std::string& path,
                                      const std::string& programName);
