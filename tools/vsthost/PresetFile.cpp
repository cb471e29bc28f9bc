#include "vsthost/PresetFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "host/vst24.h"

namespace vsthost {

namespace {

constexpr std::int32_t kChunkMagic = vstFourCharCode('C', 'c', 'n', 'K');
constexpr std::int32_t kProgramChunkMagic = vstFourCharCode('F', 'P', 'C', 'h');
constexpr std::int32_t kBankChunkMagic = vstFourCharCode('F', 'B', 'C', 'h');
constexpr std::int32_t kProgramValuesMagic = vstFourCharCode('F', 'x', 'C', 'k');
constexpr std::int32_t kBankValuesMagic = vstFourCharCode('F', 'x', 'B', 'k');

constexpr std::size_t kProgramNameSize = 28;
constexpr std::size_t kProgramChunkOffset = 60;
constexpr std::size_t kBankFutureSize = 124;
constexpr std::size_t kBankChunkOffset = 160;

void putInt(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// Reads big-endian fields in order and refuses to step past the end.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes_) : bytes(bytes_) {}
    std::int32_t readInt(const char* field) {
        need(4, field);
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = (bits << 8) | bytes[position++];
        return static_cast<std::int32_t>(bits);
    }
    const std::uint8_t* take(std::size_t size, const char* field) {
        need(size, field);
        const std::uint8_t* at = bytes.data() + position;
        position += size;
        return at;
    }
    std::size_t remaining() const { return bytes.size() - position; }

private:
    void need(std::size_t size, const char* field) const {
        if (size > bytes.size() - position)
            throw Error(std::string("preset file is truncated: it ends inside ") + field);
    }
    const std::vector<std::uint8_t>& bytes;
    std::size_t position = 0;
};

std::string fourChars(std::int32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<std::uint32_t>(code) >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

}  // namespace

std::vector<std::uint8_t> writePresetFile(const PresetFile& preset) {
    std::vector<std::uint8_t> out;
    putInt(out, kChunkMagic);
    putInt(out, 0);  // byteSize, patched below
    putInt(out, preset.isBank ? kBankChunkMagic : kProgramChunkMagic);
    putInt(out, preset.isBank ? 2 : 1);
    putInt(out, preset.fxId);
    putInt(out, preset.fxVersion);
    putInt(out, preset.count);
    if (preset.isBank) {
        putInt(out, preset.currentProgram);
        out.insert(out.end(), kBankFutureSize, 0);
    } else {
        const std::size_t nameLength = std::min(preset.programName.size(), kProgramNameSize - 1);
        out.insert(out.end(), preset.programName.begin(), preset.programName.begin() + static_cast<std::ptrdiff_t>(nameLength));
        out.insert(out.end(), kProgramNameSize - nameLength, 0);
    }
    putInt(out, static_cast<std::int32_t>(preset.chunk.size()));
    out.insert(out.end(), preset.chunk.begin(), preset.chunk.end());

    const auto byteSize = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(byteSize >> (24 - 8 * i));
    return out;
}

PresetFile readPresetFile(const std::vector<std::uint8_t>& bytes, std::int32_t expectedFxId) {
    Reader reader(bytes);
    if (reader.readInt("chunkMagic") != kChunkMagic) throw Error("not a VST preset file: the magic is not 'CcnK'");
    const auto byteSize = static_cast<std::uint32_t>(reader.readInt("byteSize"));
    if (byteSize > reader.remaining()) throw Error("preset file is truncated: byteSize exceeds the file");

    PresetFile preset;
    const std::int32_t fxMagic = reader.readInt("fxMagic");
    if (fxMagic == kProgramValuesMagic || fxMagic == kBankValuesMagic)
        throw Error("preset file holds parameter values ('" + fourChars(fxMagic) + "'), not a plug-in chunk");
    if (fxMagic != kProgramChunkMagic && fxMagic != kBankChunkMagic)
        throw Error("not a chunk preset: fxMagic is '" + fourChars(fxMagic) + "', expected 'FPCh' or 'FBCh'");
    preset.isBank = fxMagic == kBankChunkMagic;

    const std::int32_t formatVersion = reader.readInt("version");
    preset.fxId = reader.readInt("fxID");
    if (expectedFxId != 0 && preset.fxId != expectedFxId)
        throw Error("preset file belongs to plug-in '" + fourChars(preset.fxId) + "', not '" +
                    fourChars(expectedFxId) + "'");
    preset.fxVersion = reader.readInt("fxVersion");
    preset.count = reader.readInt(preset.isBank ? "numPrograms" : "numParams");

    if (preset.isBank) {
        const std::int32_t current = reader.readInt("currentProgram");
        preset.currentProgram = formatVersion >= 2 ? current : 0;
        reader.take(kBankFutureSize, "future");
    } else {
        const std::uint8_t* name = reader.take(kProgramNameSize, "prgName");
        const auto* end = std::find(name, name + kProgramNameSize, std::uint8_t{0});
        preset.programName.assign(name, end);
    }

    const auto chunkSize = static_cast<std::uint32_t>(reader.readInt("chunkSize"));
    const std::size_t chunkOffset = preset.isBank ? kBankChunkOffset : kProgramChunkOffset;
    if (static_cast<std::uint64_t>(chunkOffset) + chunkSize > static_cast<std::uint64_t>(byteSize) + 8)
        throw Error("preset file is inconsistent: the chunk runs past byteSize");
    const std::uint8_t* chunk = reader.take(chunkSize, "the chunk");
    preset.chunk.assign(chunk, chunk + chunkSize);
    return preset;
}

std::vector<std::uint8_t> readFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Error("cannot open " + path + " for reading");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) throw Error("cannot read " + path);
    return bytes;
}

void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw Error("cannot open " + path + " for writing");
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw Error("cannot write " + path);
}

}  // namespace vsthost
