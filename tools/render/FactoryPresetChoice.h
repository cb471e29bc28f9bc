// Ferro Wind's factory presets on the command line: one named by the start of
// its name or of a word in it, their list, and one applied to the plug-in.
#pragma once

#include "PluginControls.h"
#include "lv2/turtle/FactoryPresets.h"

#include <string>

// The preset `typed` names (NameMatching's rules); throws RenderError (usage)
// naming the candidates when it could be several, or every preset when none.
const ferrowind::lv2::FactoryPreset& findFactoryPreset(const std::string& typed);

// One line a preset: its name, then its settings as --set would give them.
std::string factoryPresetListing();

// Sets every control as the preset does, through the plug-in's own text entry
// as --set does. Throws RenderError (plugin) when the plug-in lacks a control.
void applyFactoryPreset(PluginControls& controls, const ferrowind::lv2::FactoryPreset& preset);
