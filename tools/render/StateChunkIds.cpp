#include "StateChunkIds.h"

#include "framework/StateChunkReader.h"

std::optional<std::vector<std::string>> parameterIdsFromChunk(const std::vector<std::uint8_t>& chunk,
                                                               int parameterCount) {
    kesto::StateChunkReader reader(chunk.data(), chunk.size());
    if (!reader.valid() || parameterCount < 0 || reader.count() != static_cast<std::uint32_t>(parameterCount)) {
        return std::nullopt;
    }
    std::vector<std::string> ids;
    kesto::StateChunkEntry entry;
    while (reader.next(entry)) ids.emplace_back(reinterpret_cast<const char*>(entry.id), entry.idLength);
    if (reader.cutShort()) return std::nullopt;
    return ids;
}
