/*
 * Generates repeatable stereo test blocks. fillSignal derives a generator state and a tone
 * frequency from the seed, then asks sample for each frame, left before right. Both channels
 * therefore draw from one shared noise sequence, and the right channel's tone runs 1.5 times
 * faster.
 */
#include "FuzzSignal.h"

#include <cmath>
#include <limits>

namespace fuzz {

namespace {

// One linear congruential step. The state, read as a signed 32-bit value and scaled by 2^-31,
// gives noise in [-1, 1).
float noise(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<std::int32_t>(state)) * (1.0f / 2147483648.0f);
}

float sample(SignalKind kind, std::size_t i, std::uint32_t& state, float frequency) {
    const float phase = static_cast<float>(i) * frequency;
    switch (kind) {
        case SignalKind::Silence: return 0.0f;
        case SignalKind::NegativeZero: return -0.0f;
        case SignalKind::Sine: return 0.5f * std::sin(phase);
        case SignalKind::Noise: return noise(state);
        case SignalKind::Dc: return 0.75f;
        case SignalKind::Square: return std::sin(phase) >= 0.0f ? 1.0f : -1.0f;
        case SignalKind::Loud: return 100.0f * std::sin(phase);
        case SignalKind::Denormal: return noise(state) * 1e-39f;
        case SignalKind::NaN: return std::numeric_limits<float>::quiet_NaN();
        case SignalKind::PlusInf: return std::numeric_limits<float>::infinity();
        case SignalKind::MinusInf: return -std::numeric_limits<float>::infinity();
        case SignalKind::Sprinkled: {
            const float x = noise(state);
            // Noise above 0.99 or below -0.99, about one sample in a hundred, becomes NaN or -inf.
            // The remaining samples are noise at half scale.
            return x > 0.99f ? std::numeric_limits<float>::quiet_NaN()
                   : x < -0.99f ? -std::numeric_limits<float>::infinity() : 0.5f * x;
        }
        case SignalKind::Huge: return noise(state) * std::numeric_limits<float>::max();
        case SignalKind::Count: break;
    }
    return 0.0f;
}

}  // namespace

void fillSignal(SignalKind kind, std::uint32_t seed, std::size_t n, std::vector<float>& left,
                std::vector<float>& right) {
    left.resize(n);
    right.resize(n);
    // ORing in 1 keeps the state odd.
    std::uint32_t state = seed | 1u;
    // Seed 0 gives 0.01 radians per sample, and seed 96 gives 1.93. Seed 200 wraps to 6 and gives
    // 0.13.
    const float frequency = 0.01f + static_cast<float>(seed % 97u) * 0.02f;
    for (std::size_t i = 0; i < n; ++i) {
        left[i] = sample(kind, i, state, frequency);
        right[i] = sample(kind, i, state, frequency * 1.5f);
    }
}

}  // namespace fuzz
