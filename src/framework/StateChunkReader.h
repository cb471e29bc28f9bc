// Walks the entries of a state chunk: the one reader of the chunk's layout, for
// the plug-in that loads it and for the tools that name parameters by its ids.
//
// Chunk layout, little-endian throughout:
//   "KEST"  u32 version  u32 entry count
//   per entry: u8 id length L, L id bytes, f32 plain value, f32 normalised value
//              (versions 0 and 1 have no normalised value)
//   u32 extra length X, X bytes of the plug-in's own extra state
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/LittleEndian.h"

namespace kesto {

inline constexpr std::uint8_t kStateChunkMagic[4] = {'K', 'E', 'S', 'T'};

struct StateChunkEntry {
    const std::uint8_t* id = nullptr;
    std::size_t idLength = 0;
    float plain = 0.0f;
    bool hasNormalised = false;
    float normalised = 0.0f;  // 0 when the version has none
};

class StateChunkReader {
public:
    StateChunkReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
        valid_ = data != nullptr && size >= kHeaderSize && std::memcmp(data, kStateChunkMagic, 4) == 0;
        if (!valid_) return;
        version_ = readU32(data + 4);
        count_ = readU32(data + 8);
    }

    // The magic and the header are there.
    bool valid() const { return valid_; }
    std::uint32_t version() const { return version_; }
    std::uint32_t count() const { return count_; }

    // The next entry; false after the last one, or where the chunk is cut short.
    // Every bound is checked as "bytes remaining", position <= size throughout,
    // so no stored length can overflow the arithmetic.
    bool next(StateChunkEntry& entry) {
        if (!valid_ || read_ == count_ || cutShort_) return false;
        const bool hasNormalised = version_ >= 2;
        const std::size_t idLength = position_ < size_ ? data_[position_] : 0;
        const std::size_t entrySize = 1 + idLength + 4 + (hasNormalised ? 4 : 0);
        if (position_ >= size_ || size_ - position_ < entrySize) {
            cutShort_ = true;
            return false;
        }
        entry.id = data_ + position_ + 1;
        entry.idLength = idLength;
        entry.plain = readF32(entry.id + idLength);
        entry.hasNormalised = hasNormalised;
        entry.normalised = hasNormalised ? readF32(entry.id + idLength + 4) : 0.0f;
        position_ += entrySize;
        ++read_;
        return true;
    }
    // An entry that the count promises is missing or incomplete.
    bool cutShort() const { return cutShort_; }

    // After the last entry: the extra bytes and their length, when the chunk
    // holds a non-empty extra block whole; nullptr otherwise.
    const std::uint8_t* extra(std::uint32_t& length) const {
        length = 0;
        if (!valid_ || read_ != count_ || size_ - position_ < 4) return nullptr;
        const std::uint32_t stored = readU32(data_ + position_);
        if (stored == 0 || stored > size_ - position_ - 4) return nullptr;
        length = stored;
        return data_ + position_ + 4;
    }

private:
    static constexpr std::size_t kHeaderSize = 12;
    const std::uint8_t* data_;
    std::size_t size_;
    bool valid_ = false;
    std::uint32_t version_ = 0;
    std::uint32_t count_ = 0;
    std::uint32_t read_ = 0;
    std::size_t position_ = kHeaderSize;
    bool cutShort_ = false;
};

}  // namespace kesto
