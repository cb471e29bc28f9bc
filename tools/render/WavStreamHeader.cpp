#include "WavStreamHeader.h"

#include <sndfile.h>

#include <algorithm>

namespace {

constexpr std::uint16_t kIntegerTag = 1;
constexpr std::uint16_t kFloatTag = 3;

struct Encoding {
    std::uint16_t tag;
    std::uint16_t bits;
};

std::optional<Encoding> encodingOf(int encoding) {
    switch (encoding) {
        case SF_FORMAT_PCM_U8: return Encoding{kIntegerTag, 8};
        case SF_FORMAT_PCM_16: return Encoding{kIntegerTag, 16};
        case SF_FORMAT_PCM_24: return Encoding{kIntegerTag, 24};
        case SF_FORMAT_PCM_32: return Encoding{kIntegerTag, 32};
        case SF_FORMAT_FLOAT: return Encoding{kFloatTag, 32};
        case SF_FORMAT_DOUBLE: return Encoding{kFloatTag, 64};
        default: return std::nullopt;
    }
}

class LittleEndian {
public:
    void text(const char* fourCharacters) { bytes.insert(bytes.end(), fourCharacters, fourCharacters + 4); }
    void u16(std::uint16_t value) {
        for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void u32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes;
};

std::uint32_t clampedSize(std::int64_t size) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(size, 0, 0xFFFFFFFF));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> wavStreamHeader(int encoding, int channels, int sampleRate,
                                                         std::int64_t frames) {
    const auto format = encodingOf(encoding);
    if (!format) return std::nullopt;
    const bool isFloat = format->tag == kFloatTag;
    const auto blockAlign = static_cast<std::uint16_t>(channels * format->bits / 8);
    const std::int64_t dataSize = frames * blockAlign;
    // Float data has the longer fmt chunk and a fact chunk that WAV asks of
    // every format other than integer PCM.
    const std::uint32_t fmtSize = isFloat ? 18 : 16;
    const std::uint32_t factChunk = isFloat ? 12 : 0;

    LittleEndian out;
    out.text("RIFF");
    out.u32(clampedSize(4 + (8 + fmtSize) + factChunk + 8 + dataSize + (dataSize & 1)));
    out.text("WAVE");
    out.text("fmt ");
    out.u32(fmtSize);
    out.u16(format->tag);
    out.u16(static_cast<std::uint16_t>(channels));
    out.u32(static_cast<std::uint32_t>(sampleRate));
    out.u32(static_cast<std::uint32_t>(sampleRate) * blockAlign);
    out.u16(blockAlign);
    out.u16(format->bits);
    if (isFloat) {
        out.u16(0);  // no extension
        out.text("fact");
        out.u32(4);
        out.u32(clampedSize(frames));
    }
    out.text("data");
    out.u32(clampedSize(dataSize));
    return out.bytes;
}
