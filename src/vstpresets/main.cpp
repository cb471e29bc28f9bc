// ferrowind-vst-presets: writes the factory presets as VST program files,
// OUTDIR/<preset name>.fxp, each the plug-in's state chunk with the preset's
// controls set, under the preset's name as the program's name. The build runs
// it on the build machine for every target.
//
//   ferrowind-vst-presets OUTDIR
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/Plugin.h"
#include "lv2/turtle/FactoryPresets.h"
#include "vsthost/PresetFile.h"

namespace {

std::int32_t parameterIndex(const kesto::Plugin& plugin, const char* id) {
    for (std::int32_t i = 0; i < plugin.numParameters(); ++i)
        if (plugin.parameter(i).id == id) return i;
    throw std::runtime_error(std::string("a preset sets unknown parameter ") + id);
}

// The state a host's effSetChunk restores: a fresh instance with the preset's
// plain values set, as an LV2 host sets the ports from the preset.
vsthost::PresetFile programFile(const ferrowind::lv2::FactoryPreset& preset) {
    if (std::strlen(preset.label) > ferrowind::lv2::kLongestPresetLabel) {
        throw std::runtime_error(std::string("preset name '") + preset.label + "' is longer than a program name can be");
    }
    const std::unique_ptr<kesto::Plugin> plugin(kesto::createPlugin());
    for (const ferrowind::lv2::PresetSetting& setting : ferrowind::lv2::everySetting(preset))
        plugin->setParameterPlain(parameterIndex(*plugin, setting.id), setting.value);
    vsthost::PresetFile file;
    file.fxId = plugin->uniqueId;
    file.fxVersion = plugin->version;
    file.count = plugin->numParameters();
    file.programName = preset.label;
    file.chunk = plugin->saveState();
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ferrowind-vst-presets OUTDIR\n");
        return 2;
    }
    try {
        for (const ferrowind::lv2::FactoryPreset& preset : ferrowind::lv2::bundledPresets()) {
            vsthost::writeFileBytes(std::string(argv[1]) + "/" + preset.label + ".fxp",
                                    vsthost::writePresetFile(programFile(preset)));
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ferrowind-vst-presets: %s\n", e.what());
        return 1;
    }
}
