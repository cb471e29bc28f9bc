// Writes the LV2 description of a plug-in from its own identity, the published
// parameters (engine/PublishedParameters.h) and the port layout the LV2
// boundary uses, so that the description cannot drift from the code.
#pragma once

#include <string>

#include "framework/Plugin.h"

namespace ferrowind::lv2 {

struct BundleFacts {
    std::string binary;  // file name of the plug-in library inside the bundle
    int minorVersion = 0;
    int microVersion = 0;
    std::string interfaceBinary;  // the interface's library, or empty for a bundle without one
};

// manifest.ttl: the plug-in's URI, its library and where its description is,
// the presets, and the interface when the bundle has one.
std::string manifestTurtle(const BundleFacts& facts);

// ferrowind.ttl: identity, features, ports. Throws std::runtime_error for a
// plug-in without the ports the table describes, or a unit LV2 has no name for.
std::string pluginTurtle(const kesto::Plugin& plugin, const BundleFacts& facts);

inline constexpr const char* kDescriptionFile = "ferrowind.ttl";

}  // namespace ferrowind::lv2
