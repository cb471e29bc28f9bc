// What the block processor's output stage hears before the volume, one run
// at a time: the machine alone, the dry input alone, or the blend the mix
// sets. Each gives a channel's sample i as a float, or samples i..i+3 as
// lanes (Float4, or NeonFloat4 inside a NEON form), so that one output loop
// serves all of them and the machine alone keeps exactly its old arithmetic.
#pragma once

#include <cstdint>
#include <type_traits>

namespace ferrowind {

inline constexpr float kMakeUp = 1.7782794f;  // +5 dB after the machines

// One sample as a float, or four as lanes.
template <class V>
V loadAs(const float* p) {
    if constexpr (std::is_same_v<V, float>) {
        return *p;
    } else {
        return V::load(p);
    }
}
template <class V>
V splat(float value) {
    if constexpr (std::is_same_v<V, float>) {
        return value;
    } else {
        return V::both(value);
    }
}

// The machine output made up to level: the machine heard alone, as it always was.
struct MachineAlone {
    const float* padLeft;
    const float* padRight;
    template <class V>
    V left(std::int32_t i) const { return loadAs<V>(padLeft + i) * splat<V>(kMakeUp); }
    template <class V>
    V right(std::int32_t i) const { return loadAs<V>(padRight + i) * splat<V>(kMakeUp); }
};

// The input the dry path delayed by the latency, alone.
struct DryAlone {
    const float* dryLeft;
    const float* dryRight;
    template <class V>
    V left(std::int32_t i) const { return loadAs<V>(dryLeft + i); }
    template <class V>
    V right(std::int32_t i) const { return loadAs<V>(dryRight + i); }
};

// The gains of the blend below: the same for the whole run while the mix
// stands, or one per sample while it glides.
struct SteadyGains {
    float tape;
    float dry;
    template <class V>
    V tapeAt(std::int32_t) const { return splat<V>(tape); }
    template <class V>
    V dryAt(std::int32_t) const { return splat<V>(dry); }
};
struct GlidingGains {
    const float* tape;
    const float* dry;
    template <class V>
    V tapeAt(std::int32_t i) const { return loadAs<V>(tape + i); }
    template <class V>
    V dryAt(std::int32_t i) const { return loadAs<V>(dry + i); }
};

// m x tape + (1 - m) x dry. The make-up gain and the tape's share m are one
// factor, tape gain = 1.7782794 x m, and the dry gain is 1 - m: two multiplies
// and an add over the machine alone.
template <class Gains>
struct Blend {
    const float* padLeft;
    const float* padRight;
    const float* dryLeft;
    const float* dryRight;
    Gains gains;
    template <class V>
    V left(std::int32_t i) const { return at<V>(padLeft, dryLeft, i); }
    template <class V>
    V right(std::int32_t i) const { return at<V>(padRight, dryRight, i); }
    template <class V>
    V at(const float* pad, const float* dry, std::int32_t i) const {
        return loadAs<V>(pad + i) * gains.template tapeAt<V>(i) + loadAs<V>(dry + i) * gains.template dryAt<V>(i);
    }
};

}  // namespace ferrowind
