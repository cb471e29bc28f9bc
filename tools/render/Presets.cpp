#include "Presets.h"

#include "RenderError.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

bool endsWithIgnoringCase(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    return strncasecmp(text.c_str() + text.size() - ending.size(), ending.c_str(), ending.size()) == 0;
}

// A preset file begins "CcnK", its size, its kind, a format version and the
// plug-in's id, each a big-endian 32-bit field.
constexpr std::size_t kPresetIdEnd = 20;

// The bytes a program file keeps of a name, the last of its 28 being the end.
constexpr std::size_t kLongestProgramName = 27;

std::int32_t bigEndianField(const unsigned char* bytes) {
    return static_cast<std::int32_t>(std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                                     std::uint32_t(bytes[2]) << 8 | bytes[3]);
}

void requireChunks(vsthost::Effect& effect) {
    if ((effect.record().flags & effFlagsProgramChunks) == 0) {
        throw RenderError(ExitCode::plugin, "'" + effect.effectName() +
                                                "' keeps no state chunk, and presets hold one; use --set instead");
    }
}

}  // namespace

bool hasPresetEnding(const std::string& path) { return hasProgramEnding(path) || endsWithIgnoringCase(path, ".fxb"); }

bool hasProgramEnding(const std::string& path) { return endsWithIgnoringCase(path, ".fxp"); }

bool isPresetOf(const std::string& path, std::int32_t fxId) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    unsigned char head[kPresetIdEnd];
    const ssize_t got = pread(fd, head, sizeof head, 0);
    close(fd);
    return got == static_cast<ssize_t>(sizeof head) && std::memcmp(head, "CcnK", 4) == 0 &&
           bigEndianField(head + 16) == fxId;
}

void loadPreset(vsthost::Effect& effect, const std::string& path) {
    // The system's own words say why a file cannot be read; the reader below only that it cannot.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        throw RenderError(ExitCode::input, "cannot load preset '" + path + "': " + std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        throw RenderError(ExitCode::input, "cannot load preset '" + path + "': it is a folder; name a .fxp file");
    }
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

std::string programNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    name.erase(name.size() - std::min<std::size_t>(name.size(), 4));  // ".fxp"
    if (name.size() > kLongestProgramName) {
        std::size_t cut = kLongestProgramName;
        // Never inside a character of more than one byte.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.erase(cut);
    }
    return name;
}

std::vector<std::uint8_t> presetBytes(vsthost::Effect& effect, const std::string& path,
                                      const std::string& programName) {
    requireChunks(effect);
    vsthost::PresetFile preset;
    preset.isBank = endsWithIgnoringCase(path, ".fxb");
    preset.fxId = effect.record().uniqueID;
    preset.fxVersion = effect.record().version;
    preset.count = preset.isBank ? effect.record().numPrograms : effect.numParams();
    preset.programName = programName.empty() ? programNameOf(path) : programName;
    preset.currentProgram = effect.program();
    preset.chunk = effect.getChunk(preset.isBank);
    return vsthost::writePresetFile(preset);
}
