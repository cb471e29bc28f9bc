// Parameter ids as the framework's state chunk lists them.
//
// VST 2.4 has no opcode for a parameter's identifier, but a "KEST" chunk names
// every parameter by id, in parameter order; it is read with the framework's
// own reader (framework/StateChunkReader.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The ids in entry order, or nullopt when the bytes are not such a chunk, are
// cut short, or list a different number of parameters than parameterCount.
std::optional<std::vector<std::string>> parameterIdsFromChunk(const std::vector<std::uint8_t>& chunk,
                                                               int parameterCount);
