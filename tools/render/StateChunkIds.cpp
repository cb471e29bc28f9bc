#include "StateChunkIds.h"

#include <cstring>

namespace {

std::uint32_t readUint32LittleEndian(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::optional<std::vector<std::string>> parameterIdsFromChunk(const std::vector<std::uint8_t>& chunk,
                                                               int parameterCount) {
    constexpr std::size_t kHeaderSize = 12;
    if (chunk.size() < kHeaderSize || std::memcmp(chunk.data(), "KEST", 4) != 0) return std::nullopt;
    const std::uint32_t version = readUint32LittleEndian(chunk.data() + 4);
    const std::uint32_t count = readUint32LittleEndian(chunk.data() + 8);
    if (parameterCount < 0 || count != static_cast<std::uint32_t>(parameterCount)) return std::nullopt;
    const std::size_t valueBytes = version >= 2 ? 8 : 4;

    std::vector<std::string> ids;
    std::size_t position = kHeaderSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (position >= chunk.size()) return std::nullopt;
        const std::size_t length = chunk[position];
        if (chunk.size() - position < 1 + length + valueBytes) return std::nullopt;
        ids.emplace_back(reinterpret_cast<const char*>(chunk.data() + position + 1), length);
        position += 1 + length + valueBytes;
    }
    return ids;
}
