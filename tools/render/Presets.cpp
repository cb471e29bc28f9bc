#include "Presets.h"

#include "RenderError.h"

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

std::vector<std::uint8_t> presetBytes(vsthost::Effect& effect, const std::string& path) {
    requireChunks(effect);
    vsthost::PresetFile preset;
    preset.isBank = endsWithIgnoringCase(path, ".fxb");
    preset.fxId = effect.record().uniqueID;
    preset.fxVersion = effect.record().version;
    preset.count = preset.isBank ? effect.record().numPrograms : effect.numParams();
    preset.programName = effect.programName();
    preset.currentProgram = effect.program();
    preset.chunk = effect.getChunk(preset.isBank);
    return vsthost::writePresetFile(preset);
}
