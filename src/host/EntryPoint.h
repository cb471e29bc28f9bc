// The plug-in library's entry point, called by the host once per instance.
#pragma once

#include "host/vst24.h"

// Returns a new effect record, or null when the host refuses (version 0) or the
// instance cannot be made.
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host);
