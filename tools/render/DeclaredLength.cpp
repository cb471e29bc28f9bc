#include "DeclaredLength.h"

#include "framework/LittleEndian.h"

#include <sndfile.h>
#include <unistd.h>

#include <cstring>

namespace {

// Both containers are sequences of chunks: a four-character id, a 32-bit size
// (little-endian in RIFF, big-endian in IFF) and the data, padded to an even length.
class ChunkReader {
public:
    ChunkReader(int fd, bool bigEndian) : fd_(fd), bigEndian_(bigEndian) {}

    bool header(const char* group, const char* form) {
        char id[4], kind[4];
        std::uint32_t size = 0;
        return read(id, 4) && u32(size) && read(kind, 4) && std::memcmp(id, group, 4) == 0 &&
               std::memcmp(kind, form, 4) == 0;
    }
    // Moves to the data of the next chunk called `id`; false at the end.
    bool find(const char* id, std::uint32_t& size) {
        char found[4];
        while (read(found, 4) && u32(size)) {
            if (std::memcmp(found, id, 4) == 0) return true;
            position_ += static_cast<off_t>(size) + static_cast<off_t>(size & 1);
        }
        return false;
    }
    bool u16(std::uint16_t& value) {
        std::uint8_t b[2];
        if (!read(b, 2)) return false;
        value = bigEndian_ ? static_cast<std::uint16_t>(b[0] << 8 | b[1]) : kesto::readU16(b);
        return true;
    }
    bool u32(std::uint32_t& value) {
        std::uint8_t b[4];
        if (!read(b, 4)) return false;
        value = bigEndian_ ? std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3]
                           : kesto::readU32(b);
        return true;
    }
    void skip(off_t bytes) { position_ += bytes; }
    void moveTo(off_t position) { position_ = position; }

private:
    bool read(void* bytes, std::size_t count) {
        if (pread(fd_, bytes, count, position_) != static_cast<ssize_t>(count)) return false;
        position_ += static_cast<off_t>(count);
        return true;
    }
    int fd_;
    bool bigEndian_;
    off_t position_ = 0;
};

constexpr off_t kFirstChunk = 12;

// sox states floor(0x7F000000 / frame size) frames in a pipe's header, and
// the same frames once its byte count is divided by the frame size; others
// state 0x7FFFF000 or 0xFFFFFFFF bytes, or nothing at all.
constexpr std::int64_t kSoxStandInBytes = 0x7F000000;

int bytesPerSample(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW: return 1;
        case SF_FORMAT_PCM_16: return 2;
        case SF_FORMAT_PCM_24: return 3;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT: return 4;
        case SF_FORMAT_DOUBLE: return 8;
        default: return 0;  // compressed: no size to compare
    }
}

std::optional<std::int64_t> wavFrames(int fd) {
    ChunkReader riff(fd, false);
    std::uint32_t size = 0;
    std::uint16_t blockAlign = 0;
    if (!riff.header("RIFF", "WAVE") || !riff.find("fmt ", size)) return std::nullopt;
    riff.skip(12);  // format tag, channels, sample rate, byte rate
    if (!riff.u16(blockAlign) || blockAlign == 0) return std::nullopt;
    riff.moveTo(kFirstChunk);
    if (!riff.find("data", size) || size == 0 || size == 0xFFFFFFFF) return std::nullopt;
    return size / blockAlign;
}

std::optional<std::int64_t> aiffFrames(int fd) {
    for (const char* form : {"AIFF", "AIFC"}) {
        ChunkReader iff(fd, true);
        std::uint32_t size = 0, frames = 0;
        std::uint16_t channels = 0;
        if (iff.header("FORM", form) && iff.find("COMM", size) && iff.u16(channels) && iff.u32(frames)) {
            return frames;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> declaredFrames(int fd, int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX: return wavFrames(fd);
        case SF_FORMAT_AIFF: return aiffFrames(fd);
        default: return std::nullopt;
    }
}

bool isStandInLength(std::int64_t frames, int channels, int format) {
    if (frames == 0) return true;
    const std::int64_t frameBytes = std::int64_t{channels} * bytesPerSample(format);
    if (frameBytes <= 0) return false;
    return frames == kSoxStandInBytes / frameBytes || frames * frameBytes >= kSoxStandInBytes;
}
