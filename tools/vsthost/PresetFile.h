// Conventional VST preset files holding an opaque chunk: .fxp (one program,
// 'FPCh') and .fxb (a bank, 'FBCh'). All integers are big-endian 32-bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vsthost/Error.h"

namespace vsthost {

struct PresetFile {
    bool isBank = false;
    std::int32_t fxId = 0;
    std::int32_t fxVersion = 0;
    std::int32_t count = 0;  // numParams (.fxp) or numPrograms (.fxb)
    std::string programName;  // .fxp only, at most 27 characters kept
    std::int32_t currentProgram = 0;  // .fxb version 2 only
    std::vector<std::uint8_t> chunk;
};

// Serialises a preset file (program or bank as isBank says).
std::vector<std::uint8_t> writePresetFile(const PresetFile& preset);
// Parses a preset file; throws vsthost::Error for a bad magic, another plug-in's
// ID (unless expectedFxId is 0), a file holding parameter values instead of a
// chunk, or a truncated file. Never reads past the end of bytes.
PresetFile readPresetFile(const std::vector<std::uint8_t>& bytes, std::int32_t expectedFxId);

// Whole-file helpers; throw vsthost::Error naming the path.
std::vector<std::uint8_t> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace vsthost
