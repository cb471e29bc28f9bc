// Little-endian fields, written and read byte by byte so that what is written
// (the state chunk; the tools' RIFF headers) is the same on every target
// whatever its own byte order.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace kesto {

inline void appendU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    for (int shift = 0; shift < 16; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void appendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void appendF32(std::vector<std::uint8_t>& out, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendU32(out, bits);
}

inline std::uint16_t readU16(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | in[1] << 8);
}

inline std::uint32_t readU32(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

inline float readF32(const std::uint8_t* in) {
    const std::uint32_t bits = readU32(in);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace kesto
