#include "PluginLocation.h"

#include "RenderError.h"
#include "vsthost/ExecutableFolder.h"

#include <unistd.h>

namespace {

constexpr const char* kPluginFile = "ferrowind.so";

}  // namespace

std::string defaultPluginPath() {
    const std::string folder = vsthost::executableFolder();
    const std::string candidates[] = {folder + "/" + kPluginFile, folder + "/../lib/vst/" + kPluginFile};
    for (const auto& candidate : candidates)
        if (access(candidate.c_str(), R_OK) == 0) return candidate;
    throw RenderError(ExitCode::plugin, std::string("cannot find ") + kPluginFile + " in " + candidates[0] +
                                            " or " + candidates[1] + "; build it, or name it with --plugin PATH");
}
