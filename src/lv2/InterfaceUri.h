// The URI of the plug-in's LV2 interface (src/lv2ui), which its library and the
// Turtle generator both name; never changes.
#pragma once

namespace ferrowind::lv2 {

inline constexpr const char* kInterfaceUri = "urn:quenmoor:ferrowind#ui";

}  // namespace ferrowind::lv2
