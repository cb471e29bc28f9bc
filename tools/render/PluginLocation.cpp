#include "PluginLocation.h"

#include "RenderError.h"

#include <unistd.h>

#include <vector>

namespace {

constexpr const char* kPluginFile = "ferrowind.so";

std::string executableFolder() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return ".";
    const std::string executable(path.data(), static_cast<std::size_t>(length));
    return executable.substr(0, executable.find_last_of('/'));
}

}  // namespace

std::string defaultPluginPath() {
    const std::string folder = executableFolder();
    const std::string candidates[] = {folder + "/" + kPluginFile, folder + "/../lib/vst/" + kPluginFile};
    for (const auto& candidate : candidates)
        if (access(candidate.c_str(), R_OK) == 0) return candidate;
    throw RenderError(ExitCode::plugin, std::string("cannot find ") + kPluginFile + " in " + candidates[0] +
                                            " or " + candidates[1] + "; build it, or name it with --plugin PATH");
}
