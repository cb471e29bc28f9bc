// Shared pieces of the LV2 tests: a test signal and a stereo buffer.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace lv2test {

struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(std::size_t frames = 0) : left(frames), right(frames) {}
    std::size_t frames() const { return left.size(); }
    bool operator==(const Stereo& other) const { return left == other.left && right == other.right; }
};

// Tones with a little noise, never exactly zero, so that the engine's silence
// handling cannot make the result depend on how a host cuts its blocks.
inline Stereo music(std::size_t frames, double rate = 44100.0) {
    Stereo s(frames);
    std::uint32_t noise = 777;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        noise = noise * 1664525u + 1013904223u;
        const double n = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.02;
        const double l = 0.5 * std::sin(2.0 * M_PI * 110.0 * t + 0.2) + n;
        const double r = 0.4 * std::sin(2.0 * M_PI * 165.0 * t + 0.9) - n;
        s.left[i] = static_cast<float>(l == 0.0 ? 1e-4 : l);
        s.right[i] = static_cast<float>(r == 0.0 ? -1e-4 : r);
    }
    return s;
}

inline bool allFinite(const Stereo& s) {
    for (std::size_t i = 0; i < s.frames(); ++i)
        if (!std::isfinite(s.left[i]) || !std::isfinite(s.right[i])) return false;
    return true;
}

}  // namespace lv2test
