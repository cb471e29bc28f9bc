#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "dsp/lanes/Float4.h"
#include "dsp/TapeModel.h"

// The curve is tabulated at this many intervals over r = 0..1.
inline constexpr int kShaperPoints = 2048;

// The lookup of one curve: where its table is and the model's constants, as a
// small value that a loop keeps in registers (through the table itself, every
// output store could have changed the constants as far as the compiler knows).
class ShaperLookup {
public:
    ShaperLookup(const float* segments, float drive, float even, float odd)
        : segments_(segments), drive_(drive), even_(even), odd_(odd)
    {
    }

    // Soft limiter towards +-1/drive, then odd (a*y*|y|) and even (b*y*y) terms.
    // The lane forms (Float4, or another type with its interface) shape four
    // inputs at once with the same operations per lane, so each lane gives the
    // bits of the float form.
    float shape(float x) const { return shapeLanes<float>(x); }
    template <class Lanes>
    Lanes shape(Lanes x) const { return shapeLanes<Lanes>(x); }

private:
    // One body for both forms; the helpers below differ only in type.
    template <typename Value>
    Value shapeLanes(Value x) const
    {
        const Value u = magnitude(broadcast<Value>(drive_) * x);
        // r reaches exactly 1.0 in float for very large u, and is NaN for an
        // infinite or NaN input; both read the last point, never past the guard.
        const Value r = belowOne(u / (u + broadcast<Value>(1.0f)));
        const Value pos = r * broadcast<Value>(static_cast<float>(kShaperPoints));
        std::int32_t i[4];
        const Value f = pos - truncated(pos, i);
        Value c0, slope;
        gather(i, c0, slope);
        const Value g = c0 + f * slope;
        Value y = x * g;
        y = y + broadcast<Value>(odd_) * y * magnitude(y);
        y = y + broadcast<Value>(even_) * y * y;
        return y;
    }

    template <typename Value>
    static Value broadcast(float value)
    {
        if constexpr (std::is_same_v<Value, float>)
            return value;
        else
            return Value::both(value);
    }
    void gather(const std::int32_t* i, float& c0, float& slope) const
    {
        c0 = segments_[2 * i[0]];
        slope = segments_[2 * i[0] + 1];
    }
    template <class Lanes>
    void gather(const std::int32_t* i, Lanes& c0, Lanes& slope) const { Lanes::gatherPairs(segments_, i, c0, slope); }

    static float magnitude(float x) { return std::fabs(x); }
    template <class Lanes>
    static Lanes magnitude(Lanes x) { return abs(x); }
    static float belowOne(float r) { return r < 1.0f ? r : 1.0f; }
    template <class Lanes>
    static Lanes belowOne(Lanes r) { return r.belowOr(Lanes::both(1.0f)); }
    static float truncated(float pos, std::int32_t* i)
    {
        i[0] = static_cast<std::int32_t>(pos);
        return static_cast<float>(i[0]);
    }
    template <class Lanes>
    static Lanes truncated(Lanes pos, std::int32_t* i) { return pos.truncate(i); }

    const float* segments_;
    float drive_;
    float even_;
    float odd_;
};

// The saturation curve of one model, tabulated once: curve[i] holds
// (1 + u^p)^(-1/p) at u = r/(1 - r), r = i/2048, so that the per-sample lookup
// needs one division and one linear interpolation instead of two powers.
// The lookup reads `segments`: for each point its value and the difference
// to the next (the same float subtraction the interpolation would do), side
// by side so that one load fetches both.
struct ShaperTable {
    static constexpr int kPoints = kShaperPoints;  // curve[0..2048]; curve[2049] guards i + 1

    float curve[kPoints + 2] = {};
    float segments[2 * (kPoints + 1)] = {};  // {curve[i], curve[i + 1] - curve[i]}, i = 0..2048
    float drive = 1.0f;
    float even = 0.0f;
    float odd = 0.0f;

    void build(const TapeModel& model);

    ShaperLookup lookup() const { return ShaperLookup(segments, drive, even, odd); }
    float shape(float x) const { return lookup().shape(x); }
};
