#include "DeclaredLength.h"

#include <sndfile.h>

#include <cstring>
#include <fstream>

namespace {

// Both containers are sequences of chunks: a four-character id, a 32-bit size
// (little-endian in RIFF, big-endian in IFF) and the data, padded to an even length.
class ChunkReader {
public:
    ChunkReader(const std::string& path, bool bigEndian) : file_(path, std::ios::binary), bigEndian_(bigEndian) {}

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
            file_.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
        }
        return false;
    }
    bool u16(std::uint16_t& value) {
        unsigned char b[2];
        if (!read(b, 2)) return false;
        value = static_cast<std::uint16_t>(bigEndian_ ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0]);
        return true;
    }
    bool u32(std::uint32_t& value) {
        unsigned char b[4];
        if (!read(b, 4)) return false;
        value = bigEndian_ ? std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3]
                           : std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 | b[0];
        return true;
    }
    void skip(std::streamoff bytes) { file_.seekg(bytes, std::ios::cur); }
    void rewindTo(std::streamoff position) {
        file_.clear();
        file_.seekg(position);
    }

private:
    bool read(void* bytes, std::streamsize count) {
        return static_cast<bool>(file_.read(static_cast<char*>(bytes), count));
    }
    std::ifstream file_;
    bool bigEndian_;
};

constexpr std::streamoff kFirstChunk = 12;

std::optional<std::int64_t> wavFrames(const std::string& path) {
    ChunkReader riff(path, false);
    std::uint32_t size = 0;
    std::uint16_t blockAlign = 0;
    if (!riff.header("RIFF", "WAVE") || !riff.find("fmt ", size)) return std::nullopt;
    riff.skip(12);  // format tag, channels, sample rate, byte rate
    if (!riff.u16(blockAlign) || blockAlign == 0) return std::nullopt;
    riff.rewindTo(kFirstChunk);
    if (!riff.find("data", size) || size == 0 || size == 0xFFFFFFFF) return std::nullopt;
    return size / blockAlign;
}

std::optional<std::int64_t> aiffFrames(const std::string& path) {
    for (const char* form : {"AIFF", "AIFC"}) {
        ChunkReader iff(path, true);
        std::uint32_t size = 0, frames = 0;
        std::uint16_t channels = 0;
        if (iff.header("FORM", form) && iff.find("COMM", size) && iff.u16(channels) && iff.u32(frames)) {
            return frames;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> declaredFrames(const std::string& path, int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV: return wavFrames(path);
        case SF_FORMAT_AIFF: return aiffFrames(path);
        default: return std::nullopt;
    }
}
