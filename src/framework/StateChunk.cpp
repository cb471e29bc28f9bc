// Programs and the state chunk (its layout: StateChunkReader.h; this writes
// version 2, with saveExtraState's bytes as the extra block). Entries are found
// by id, so parameters can be added or reordered between versions of the
// plug-in without breaking saved projects; one added since a chunk was saved
// loads at its default.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "framework/LittleEndian.h"
#include "framework/Plugin.h"
#include "framework/StateChunkReader.h"

namespace kesto {

namespace {

constexpr std::uint32_t kChunkVersion = 2;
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
        for (const std::uint8_t byte : kStateChunkMagic) chunkBuffer.push_back(byte);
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
    StateChunkReader reader(data, size);
    if (!reader.valid()) return false;

    std::vector<bool> named(parameters.size(), false);
    StateChunkEntry entry;
    while (reader.next(entry)) {
        const std::int32_t index = findParameter(*this, entry.id, entry.idLength);
        if (index < 0) continue;
        named[static_cast<std::size_t>(index)] = true;
        float stored = 0.0f;
        if (!chooseNormalised(parameter(index), entry.plain, entry.hasNormalised, entry.normalised, stored)) continue;
        storeCell(index, stored);
        parameterChanged(index, parameter(index).toPlain(stored));
    }
    if (reader.cutShort()) return false;  // entries before the cut stay applied

    // A parameter the chunk does not name did not exist when it was saved: its
    // default is how that session sounded.
    for (std::int32_t i = 0; i < numParameters(); ++i) {
        if (named[static_cast<std::size_t>(i)]) continue;
        const float stored = clampUnit(parameter(i).toNormalised(parameter(i).defaultValue));
        storeCell(i, stored);
        parameterChanged(i, parameter(i).toPlain(stored));
    }

    std::uint32_t acceptedExtra = 0;
    if (const std::uint8_t* extra = reader.extra(acceptedExtra)) loadExtraState(extra, acceptedExtra);
    stateLoaded(acceptedExtra);
    // Release: the cells above are visible to the reset the next block runs.
    stateChanged.store(true, std::memory_order_release);
    return true;
}

}  // namespace kesto
