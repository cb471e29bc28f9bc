// The folder of the running program. Tools find the plug-in of their own
// installation from it: PREFIX/bin/<tool> finds PREFIX/lib/vst/ferrowind.so.
#pragma once

#include <string>

namespace vsthost {

// "." when the kernel does not say where the program is.
std::string executableFolder();

}  // namespace vsthost
