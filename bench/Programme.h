// The programme every benchmark plays: one second of stereo pink noise with
// two tones on top, about -12 dBFS, looped. Pink noise reaches every band of
// the equaliser and the saturator; the tones keep the treble detector busy.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

struct Programme {
    std::vector<float> left, right;

    explicit Programme(double rate)
    {
        const auto n = static_cast<std::size_t>(rate);
        left.resize(n);
        right.resize(n);
        std::uint32_t seed = 0x2545f491u;
        // Paul Kellet's economy pink filter, one per channel.
        double l0 = 0, l1 = 0, l2 = 0, r0 = 0, r1 = 0, r2 = 0;
        for (std::size_t i = 0; i < n; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const double whiteL = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
            seed = seed * 1664525u + 1013904223u;
            const double whiteR = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
            l0 = 0.99765 * l0 + whiteL * 0.0990460;
            l1 = 0.96300 * l1 + whiteL * 0.2965164;
            l2 = 0.57000 * l2 + whiteL * 1.0526913;
            r0 = 0.99765 * r0 + whiteR * 0.0990460;
            r1 = 0.96300 * r1 + whiteR * 0.2965164;
            r2 = 0.57000 * r2 + whiteR * 1.0526913;
            const double t = static_cast<double>(i) / rate;
            left[i] = static_cast<float>(0.05 * (l0 + l1 + l2 + whiteL * 0.1848) + 0.1 * std::sin(6.283185307179586 * 220.0 * t));
            right[i] = static_cast<float>(0.05 * (r0 + r1 + r2 + whiteR * 0.1848) + 0.1 * std::sin(6.283185307179586 * 3150.0 * t));
        }
    }

    std::size_t size() const { return left.size(); }
};
