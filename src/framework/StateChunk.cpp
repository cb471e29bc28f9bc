// Programs and the state chunk.
//
// Chunk layout, little-endian throughout:
//   "KEST"  u32 version (2)  u32 entry count
//   per entry: u8 id length L, L id bytes, f32 plain value, f32 normalised value
//              (versions 0 and 1 have no normalised value)
//   u32 extra length X, X bytes from saveExtraState
// Entries are found by id, so parameters can be added or reordered between
// versions of the plug-in without breaking saved projects.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "framework/LittleEndian.h"
#include "framework/Plugin.h"

namespace kesto {

namespace {

constexpr std::uint8_t kChunkMagic[4] = {'K', 'E', 'S', 'T'};
constexpr std::uint32_t kChunkVersion = 2;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kMaxIdLength = 255;

// Index of the first parameter with exactly this id, or -1.
std::int32_t findParameter(const Plugin& plugin, const std::uint8_t* id, std::size_t length) {
    for (std::int32_t i = 0; i < plugin.numParameters(); ++i) {
        const std::string& candidate = plugin.parameter(i).id;
        if (candidate.size() == length && std::memcmp(candidate.data(), id, length) == 0) return i;
    }
    return -1;
}

// The stored normalised value is taken over exactly while it still maps to the
// stored plain value; otherwise the plain value decides. A plain value that is
// not a number decides nothing: the parameter keeps its value (returns false).
bool chooseNormalised(const Parameter& p, float plain, bool hasNormalised, float normalised, float& chosen) {
    if (std::isnan(plain)) return false;
    if (hasNormalised && normalised >= 0.0f && normalised <= 1.0f &&
        std::fabs(p.toPlain(normalised) - plain) <= (std::fabs(plain) + 1.0f) * 0.0001f) {
        chosen = normalised;
        return true;
    }
    chosen = clampUnit(p.toNormalised(plain));
    return !std::isnan(chosen);
}

}  // namespace

void Plugin::setProgram(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= programs.size()) return;
    currentProgram = index;
    const std::vector<float>& values = programs[static_cast<std::size_t>(index)].values;
    for (std::size_t i = 0; i < values.size() && i < parameters.size(); ++i) {
        const auto parameterIndex = static_cast<std::int32_t>(i);
        const float stored = clampUnit(parameters[i].toNormalised(values[i]));
        if (std::isnan(stored)) continue;
        storeCell(parameterIndex, stored);
        parameterChanged(parameterIndex, parameters[i].toPlain(stored));
    }
    // Release: the cells above are visible to the reset the next block runs.
    stateChanged.store(true, std::memory_order_release);
}

const std::vector<std::uint8_t>& Plugin::saveState() {
    chunkBuffer.clear();
    try {
        for (const std::uint8_t byte : kChunkMagic) chunkBuffer.push_back(byte);
        appendU32(chunkBuffer, kChunkVersion);
        appendU32(chunkBuffer, static_cast<std::uint32_t>(parameters.size()));
        for (std::int32_t i = 0; i < numParameters(); ++i) {
            const Parameter& p = parameter(i);
            const std::size_t length = p.id.size() < kMaxIdLength ? p.id.size() : kMaxIdLength;
            const float normalised = cell(i);
            chunkBuffer.push_back(static_cast<std::uint8_t>(length));
            chunkBuffer.insert(chunkBuffer.end(), p.id.begin(), p.id.begin() + static_cast<std::ptrdiff_t>(length));
            appendF32(chunkBuffer, p.toPlain(normalised));
            appendF32(chunkBuffer, normalised);
        }
        std::vector<std::uint8_t> extra;
        saveExtraState(extra);
        appendU32(chunkBuffer, static_cast<std::uint32_t>(extra.size()));
        chunkBuffer.insert(chunkBuffer.end(), extra.begin(), extra.end());
    } catch (...) {
        // The host gets an empty chunk rather than an exception.
        chunkBuffer.clear();
    }
    return chunkBuffer;
}

bool Plugin::loadState(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < kHeaderSize || std::memcmp(data, kChunkMagic, sizeof kChunkMagic) != 0)
        return false;
    const std::uint32_t chunkVersion = readU32(data + 4);
    const std::uint32_t count = readU32(data + 8);
    const bool hasNormalised = chunkVersion >= 2;

    // Every bound is checked as "bytes remaining", p <= size throughout, so no
    // host-supplied length can overflow the arithmetic.
    std::size_t p = kHeaderSize;
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        if (p >= size) return false;
        const std::size_t idLength = data[p];
        const std::size_t entrySize = 1 + idLength + 4 + (hasNormalised ? 4 : 0);
        if (size - p < entrySize) return false;  // entries before this one stay applied

        const std::uint8_t* id = data + p + 1;
        const float plain = readF32(id + idLength);
        const float normalised = hasNormalised ? readF32(id + idLength + 4) : 0.0f;
        p += entrySize;

        const std::int32_t index = findParameter(*this, id, idLength);
        float stored = 0.0f;
        if (index < 0 || !chooseNormalised(parameter(index), plain, hasNormalised, normalised, stored)) continue;
        storeCell(index, stored);
        parameterChanged(index, parameter(index).toPlain(stored));
    }

    std::uint32_t acceptedExtra = 0;
    if (size - p >= 4) {
        const std::uint32_t extraSize = readU32(data + p);
        if (extraSize != 0 && extraSize <= size - p - 4) {
            loadExtraState(data + p + 4, extraSize);
            acceptedExtra = extraSize;
        }
    }
    stateLoaded(acceptedExtra);
    // Release: the cells above are visible to the reset the next block runs.
    stateChanged.store(true, std::memory_order_release);
    return true;
}

}  // namespace kesto
