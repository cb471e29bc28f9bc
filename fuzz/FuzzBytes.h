// Reads typed values off the front of a fuzzer's input. When the bytes run out
// every read answers zero, so a target never has to test the length itself and
// a truncated input still describes a complete (shorter) run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz {

class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : cursor(data), left(size) {}

    bool empty() const { return left == 0; }
    std::size_t remaining() const { return left; }

    std::uint8_t byte() {
        if (left == 0) return 0;
        --left;
        return *cursor++;
    }

    template <typename T>
    T value() {
        T result{};
        unsigned char raw[sizeof(T)] = {};
        const std::size_t n = left < sizeof(T) ? left : sizeof(T);
        std::memcpy(raw, cursor, n);
        cursor += n;
        left -= n;
        std::memcpy(&result, raw, sizeof(T));
        return result;
    }

    // An integer in [0, range); range must be positive.
    std::uint32_t below(std::uint32_t range) { return value<std::uint32_t>() % range; }

    // Up to `count` bytes; the pointer stays valid as long as the input does.
    const std::uint8_t* take(std::size_t count, std::size_t& taken) {
        taken = count < left ? count : left;
        const std::uint8_t* start = cursor;
        cursor += taken;
        left -= taken;
        return start;
    }

private:
    const std::uint8_t* cursor;
    std::size_t left;
};

}  // namespace fuzz
