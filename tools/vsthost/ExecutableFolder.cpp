#include "vsthost/ExecutableFolder.h"

#include <unistd.h>

#include <vector>

namespace vsthost {

std::string executableFolder() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return ".";
    const std::string executable(path.data(), static_cast<std::size_t>(length));
    return executable.substr(0, executable.find_last_of('/'));
}

}  // namespace vsthost
