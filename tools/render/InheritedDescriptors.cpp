#include "InheritedDescriptors.h"

#include "OutputTarget.h"
#include "RenderError.h"

#include <fcntl.h>

namespace {

struct NamedFile {
    std::string path;
    const char* role;
    int access;  // O_RDONLY or O_WRONLY: what the tool does with it
};

}  // namespace

void checkInheritedDescriptors(const RenderOptions& options) {
    const auto orDescriptor = [](const std::string& path, const char* dash) { return path == "-" ? dash : path; };
    const NamedFile files[] = {
        {orDescriptor(options.inputPath, "/dev/fd/0"), "INPUT", O_RDONLY},
        {orDescriptor(options.outputPath, "/dev/fd/1"), "OUTPUT", O_WRONLY},
        {options.savePresetPath, "--save-preset", O_WRONLY},
        {options.loadPresetPath, "--load-preset", O_RDONLY},
        {options.pluginPath, "--plugin", O_RDONLY},
    };
    for (const auto& [path, role, access] : files) {
        if (path.empty()) continue;
        const int descriptor = namedDescriptor(path);
        if (descriptor < 0) continue;
        const std::string number = std::to_string(descriptor);
        const std::string named = std::string(role) + " '" + path + "' is descriptor " + number;
        const int flags = fcntl(descriptor, F_GETFL);
        if (flags == -1) {
            throw RenderError(ExitCode::usage, named + ", which the calling program did not open: open it there "
                                               "(e.g. " + number + ">file in the shell), or name a file");
        }
        // A descriptor open the wrong way would fail only once the render had begun.
        const int mode = flags & O_ACCMODE;
        if (mode != O_RDWR && mode != access) {
            throw RenderError(ExitCode::usage, named + ", which is open only for " +
                                                   (mode == O_RDONLY ? "reading" : "writing") +
                                                   (access == O_RDONLY ? "; give one to read from" : "; give one to write to"));
        }
    }
}
