// Parameter ids as the framework's state chunk lists them.
//
// VST 2.4 has no opcode for a parameter's identifier, but a "KEST" chunk names
// every parameter by id, in parameter order: 4 bytes magic, uint32 version,
// uint32 count, then per entry 1 byte L, L id bytes, float plain and (version 2
// and later) float normalised, all little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The ids in entry order, or nullopt when the bytes are not such a chunk, are
// cut short, or list a different number of parameters than parameterCount.
std::optional<std::vector<std::string>> parameterIdsFromChunk(const std::vector<std::uint8_t>& chunk,
                                                               int parameterCount);
