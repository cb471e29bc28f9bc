#include "Presets.h"

#include "OutputFile.h"
#include "RenderError.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <strings.h>

namespace {

bool endsWithIgnoringCase(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    return strncasecmp(text.c_str() + text.size() - ending.size(), ending.c_str(), ending.size()) == 0;
}

void requireChunks(vsthost::Effect& effect) {
    if ((effect.record().flags & effFlagsProgramChunks) == 0) {
        throw RenderError(ExitCode::plugin, "'" + effect.effectName() +
                                                "' keeps no state chunk, and presets hold one; use --set instead");
    }
}

}  // namespace

void loadPreset(vsthost::Effect& effect, const std::string& path) {
    requireChunks(effect);
    vsthost::PresetFile preset;
    try {
        preset = vsthost::readPresetFile(vsthost::readFileBytes(path), effect.record().uniqueID);
    } catch (const vsthost::Error& error) {
        throw RenderError(ExitCode::input, "cannot load preset '" + path + "': " + error.what());
    }
    if (!effect.setChunk(preset.chunk, preset.isBank)) {
        throw RenderError(ExitCode::input, "'" + effect.effectName() + "' refused the state in preset '" + path +
                                               "'; the file may be damaged or from an incompatible version");
    }
}

void savePreset(vsthost::Effect& effect, const std::string& path) {
    requireChunks(effect);
    vsthost::PresetFile preset;
    preset.isBank = endsWithIgnoringCase(path, ".fxb");
    preset.fxId = effect.record().uniqueID;
    preset.fxVersion = effect.record().version;
    preset.count = preset.isBank ? effect.record().numPrograms : effect.numParams();
    preset.programName = effect.programName();
    preset.currentProgram = effect.program();
    preset.chunk = effect.getChunk(preset.isBank);
    const auto bytes = vsthost::writePresetFile(preset);

    OutputFile file(path);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.fd(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            throw RenderError(ExitCode::output, "writing preset '" + path + "' failed: " + std::strerror(errno));
        }
        written += static_cast<std::size_t>(n);
    }
    file.commit();
}
