// Where the tool finds its plug-in when --plugin is not given: the ferrowind.so
// of the same build (beside the executable) or of the same installation
// (PREFIX/bin/ferrowind-render finds PREFIX/lib/vst/ferrowind.so).
#pragma once

#include <string>

// Throws RenderError (plugin) naming the places it looked.
std::string defaultPluginPath();
