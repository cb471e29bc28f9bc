#include "InheritedDescriptors.h"

#include "OutputTarget.h"
#include "RenderError.h"

#include <fcntl.h>

#include <utility>

void checkInheritedDescriptors(const RenderOptions& options) {
    const auto orDescriptor = [](const std::string& path, const char* dash) { return path == "-" ? dash : path; };
    const std::pair<std::string, const char*> named[] = {
        {orDescriptor(options.inputPath, "/dev/fd/0"), "INPUT"},
        {orDescriptor(options.outputPath, "/dev/fd/1"), "OUTPUT"},
        {options.savePresetPath, "--save-preset"},
        {options.loadPresetPath, "--load-preset"},
        {options.pluginPath, "--plugin"},
    };
    for (const auto& [path, role] : named) {
        if (path.empty()) continue;
        const int descriptor = namedDescriptor(path);
        if (descriptor < 0 || fcntl(descriptor, F_GETFD) != -1) continue;
        const std::string number = std::to_string(descriptor);
        throw RenderError(ExitCode::usage, std::string(role) + " '" + path + "' is descriptor " + number +
                                               ", which the calling program did not open: open it there (e.g. " +
                                               number + ">file in the shell), or name a file");
    }
}
