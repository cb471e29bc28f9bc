// The plug-in's short names for pedalboard hosts and the node that points them
// to the bundle's web face (lv2/ModguiFiles.h), with the output ports the face
// animates from.
#pragma once

#include <string>

namespace ferrowind::lv2 {

// Properties of the plug-in, each line ending in " ;". Throws
// std::runtime_error for a short name longer than the hosts show.
std::string pedalHostProperties();

}  // namespace ferrowind::lv2
