// What an input made the plug-in say, folded into one number, so that a replay
// can show that an input gives the same result whatever ran before it. Only the
// replay turns it on: under libFuzzer recording costs a test of one flag.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

class Digest {
public:
    // Starts a new result; recording stays on until stop.
    static void start();
    static void stop();
    static std::uint64_t result();

    static bool recording() { return on; }
    static void record(const void* data, std::size_t size);

    template <typename T>
    static void record(const T& value) {
        if (on) record(&value, sizeof value);
    }

private:
    static bool on;
    static std::uint64_t hash;
};

}  // namespace fuzz
