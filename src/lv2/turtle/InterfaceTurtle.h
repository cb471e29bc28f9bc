// The LV2 description of the plug-in's interface (src/lv2ui): what the manifest
// says of it and its own file, with the output ports it draws.
#pragma once

#include <string>

#include "lv2/InterfaceUri.h"

namespace ferrowind::lv2 {

inline constexpr const char* kInterfaceFile = "ferrowind_ui.ttl";

// The manifest's entries for an interface in the library named binary: the
// plug-in's ui:ui and the interface's class, library and description.
std::string interfaceManifestTurtle(const std::string& binary);

// ferrowind_ui.ttl: the features and extension data the interface uses, and a
// float notification for every output port the engine publishes the face on
// (the published parameters that are outputs).
std::string interfaceTurtle();

}  // namespace ferrowind::lv2
