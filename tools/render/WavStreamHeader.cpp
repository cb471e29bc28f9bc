#include "WavStreamHeader.h"

#include "framework/LittleEndian.h"

#include <sndfile.h>

#include <algorithm>

namespace {

constexpr std::uint16_t kIntegerTag = 1;
constexpr std::uint16_t kFloatTag = 3;
constexpr std::uint16_t kExtensibleTag = 0xFFFE;

// The rest of the sub-format GUID of the extensible form, after its first two
// bytes, which hold the plain form's tag.
constexpr std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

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

// Front left and right for stereo, front centre for mono: the speakers a file
// writer names for these counts, and none for others.
std::uint32_t speakerMask(int channels) {
    if (channels == 1) return 0x4;
    if (channels == 2) return 0x3;
    return 0;
}

void appendText(std::vector<std::uint8_t>& out, const char* fourCharacters) {
    out.insert(out.end(), fourCharacters, fourCharacters + 4);
}

std::uint32_t clampedSize(std::int64_t size) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(size, 0, 0xFFFFFFFF));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> wavStreamHeader(int format, int channels, int sampleRate,
                                                         std::int64_t frames) {
    const auto encoding = encodingOf(format & SF_FORMAT_SUBMASK);
    const bool extensible = (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAVEX;
    if (!encoding || (!extensible && (format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV)) return std::nullopt;
    const bool isFloat = encoding->tag == kFloatTag;
    const auto blockAlign = static_cast<std::uint16_t>(channels * encoding->bits / 8);
    const std::int64_t dataSize = frames * blockAlign;
    // Float data, and the extensible form, have the longer fmt chunk and a fact
    // chunk that WAV asks of every format other than plain integer PCM.
    const std::uint32_t fmtSize = extensible ? 40 : isFloat ? 18 : 16;
    const bool hasFact = isFloat || extensible;
    const std::uint32_t factChunk = hasFact ? 12 : 0;

    using kesto::appendU16;
    using kesto::appendU32;
    std::vector<std::uint8_t> out;
    appendText(out, "RIFF");
    appendU32(out, clampedSize(4 + (8 + fmtSize) + factChunk + 8 + dataSize + (dataSize & 1)));
    appendText(out, "WAVE");
    appendText(out, "fmt ");
    appendU32(out, fmtSize);
    appendU16(out, extensible ? kExtensibleTag : encoding->tag);
    appendU16(out, static_cast<std::uint16_t>(channels));
    appendU32(out, static_cast<std::uint32_t>(sampleRate));
    appendU32(out, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    appendU16(out, blockAlign);
    appendU16(out, encoding->bits);
    if (extensible) {
        appendU16(out, 22);              // the size of what follows
        appendU16(out, encoding->bits);  // valid bits: all of them
        appendU32(out, speakerMask(channels));
        appendU16(out, encoding->tag);
        out.insert(out.end(), std::begin(kGuidTail), std::end(kGuidTail));
    } else if (isFloat) {
        appendU16(out, 0);  // no extension
    }
    if (hasFact) {
        appendText(out, "fact");
        appendU32(out, 4);
        appendU32(out, clampedSize(frames));
    }
    appendText(out, "data");
    appendU32(out, clampedSize(dataSize));
    return out;
}
