#pragma once

// Four floats moving through the same arithmetic side by side: four
// neighbouring outputs of a filter or of the saturation curve, or the four
// partial sums of a 16-tap sum. One SSE register on x86_64, one NEON register
// on aarch64, four scalars elsewhere: armhf's baseline keeps its floats in
// VFP, and its NEON form uses NeonFloat4 instead. Each lane computes the plain
// IEEE operation, so it gives the same bits as scalar code doing the same
// operations in the same order.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#else
#include <cmath>
#endif

class Float4 {
public:
    Float4() = default;
    Float4(float a, float b, float c, float d);
    static Float4 both(float value);  // the same value in all four lanes
    static Float4 load(const float* p);  // p[0..3], any alignment
    static Float4 fromInts(const std::int32_t* p);  // p[0..3] converted, any alignment
    // Lane k of `first` is pairs[2 * index[k]], of `second` pairs[2 * index[k] + 1]:
    // four table entries of two adjacent floats each, one load per entry.
    static void gatherPairs(const float* pairs, const std::int32_t* index, Float4& first, Float4& second);
    void store(float* p) const;

    // Lane by lane: v < limit ? v : limit (a NaN lane gives limit).
    Float4 belowOr(Float4 limit) const;
    // Lane by lane: v > limit ? v : limit (a NaN lane gives limit).
    Float4 aboveOr(Float4 limit) const;
    // Lane by lane: v if it is finite, else +0.
    Float4 finiteOrZero() const;
    // Truncation towards zero of lanes in int range: the integers go to
    // index[0..3], the same values as floats are returned.
    Float4 truncate(std::int32_t* index) const;
    // The same for floor: truncation, one less where that lands above v.
    Float4 floor(std::int32_t* index) const;

    friend Float4 operator+(Float4 a, Float4 b);
    friend Float4 operator-(Float4 a, Float4 b);
    friend Float4 operator*(Float4 a, Float4 b);
    friend Float4 operator/(Float4 a, Float4 b);
    friend Float4 abs(Float4 a);

    // (v0 + v1) + (v2 + v3): the last two levels of a summation tree.
    friend float sumTree(Float4 a);
    // sumTree of two vectors at once.
    friend void sumTrees(Float4 a, Float4 b, float& sumA, float& sumB);

private:
#if defined(__SSE2__)
    explicit Float4(__m128 lanes) : v(lanes) {}
    __m128 v;
#elif defined(__aarch64__)
    explicit Float4(float32x4_t lanes) : v(lanes) {}
    float32x4_t v;
#else
    float v[4];
#endif
};

#if defined(__SSE2__)

inline Float4::Float4(float a, float b, float c, float d) : v(_mm_set_ps(d, c, b, a)) {}
inline Float4 Float4::both(float value) { return Float4(_mm_set1_ps(value)); }
inline Float4 Float4::load(const float* p) { return Float4(_mm_loadu_ps(p)); }
inline Float4 Float4::fromInts(const std::int32_t* p)
{
    return Float4(_mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}
inline void Float4::gatherPairs(const float* pairs, const std::int32_t* index, Float4& first, Float4& second)
{
    const auto pair = [pairs](std::int32_t i) {  // {p[2i], p[2i + 1], 0, 0}
        return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + 2 * i)));
    };
    const __m128 low = _mm_unpacklo_ps(pair(index[0]), pair(index[1]));   // {a0, b0, a1, b1}
    const __m128 high = _mm_unpacklo_ps(pair(index[2]), pair(index[3]));  // {c0, d0, c1, d1}
    first = Float4(_mm_movelh_ps(low, high));
    second = Float4(_mm_movehl_ps(high, low));
}
inline void Float4::store(float* p) const { _mm_storeu_ps(p, v); }
// minps(a, b) is defined as a < b ? a : b, NaN included.
inline Float4 Float4::belowOr(Float4 limit) const { return Float4(_mm_min_ps(v, limit.v)); }
// maxps(a, b) is defined as a > b ? a : b, NaN included.
inline Float4 Float4::aboveOr(Float4 limit) const { return Float4(_mm_max_ps(v, limit.v)); }
// v - v is 0 for a finite lane and NaN for an infinite or NaN one.
inline Float4 Float4::finiteOrZero() const
{
    return Float4(_mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(v, v), _mm_setzero_ps()), v));
}
inline Float4 Float4::truncate(std::int32_t* index) const
{
    const __m128i truncated = _mm_cvttps_epi32(v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(index), truncated);
    return Float4(_mm_cvtepi32_ps(truncated));
}
inline Float4 Float4::floor(std::int32_t* index) const
{
    const __m128i truncated = _mm_cvttps_epi32(v);
    // All ones, read as the integer -1, where the truncation is above v.
    const __m128 above = _mm_cmpgt_ps(_mm_cvtepi32_ps(truncated), v);
    const __m128i floored = _mm_add_epi32(truncated, _mm_castps_si128(above));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(index), floored);
    return Float4(_mm_cvtepi32_ps(floored));
}
inline Float4 operator+(Float4 a, Float4 b) { return Float4(_mm_add_ps(a.v, b.v)); }
inline Float4 operator-(Float4 a, Float4 b) { return Float4(_mm_sub_ps(a.v, b.v)); }
inline Float4 operator*(Float4 a, Float4 b) { return Float4(_mm_mul_ps(a.v, b.v)); }
inline Float4 operator/(Float4 a, Float4 b) { return Float4(_mm_div_ps(a.v, b.v)); }
inline Float4 abs(Float4 a) { return Float4(_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)); }
inline float sumTree(Float4 a)
{
    // {a0 + a1, a2 + a3, ..}, then lane 0 plus lane 1.
    const __m128 pairs = _mm_add_ps(_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(2, 0, 2, 0)),
                                    _mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(3, 1, 3, 1)));
    return _mm_cvtss_f32(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 1, 1, 1))));
}
inline void sumTrees(Float4 a, Float4 b, float& sumA, float& sumB)
{
    // {a0 + a1, a2 + a3, b0 + b1, b2 + b3}, then lanes 0 + 1 and 2 + 3.
    const __m128 pairs = _mm_add_ps(_mm_shuffle_ps(a.v, b.v, _MM_SHUFFLE(2, 0, 2, 0)),
                                    _mm_shuffle_ps(a.v, b.v, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128 sums = _mm_add_ps(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(2, 3, 0, 1)));
    sumA = _mm_cvtss_f32(sums);
    sumB = _mm_cvtss_f32(_mm_movehl_ps(sums, sums));
}

#elif defined(__aarch64__)

inline Float4::Float4(float a, float b, float c, float d)
{
    const float lanes[4] = {a, b, c, d};
    v = vld1q_f32(lanes);
}
inline Float4 Float4::both(float value) { return Float4(vdupq_n_f32(value)); }
inline Float4 Float4::load(const float* p) { return Float4(vld1q_f32(p)); }
inline Float4 Float4::fromInts(const std::int32_t* p) { return Float4(vcvtq_f32_s32(vld1q_s32(p))); }
inline void Float4::gatherPairs(const float* pairs, const std::int32_t* index, Float4& first, Float4& second)
{
    const float32x4_t ab = vcombine_f32(vld1_f32(pairs + 2 * index[0]), vld1_f32(pairs + 2 * index[1]));
    const float32x4_t cd = vcombine_f32(vld1_f32(pairs + 2 * index[2]), vld1_f32(pairs + 2 * index[3]));
    const float32x4x2_t split = vuzpq_f32(ab, cd);  // even lanes, odd lanes
    first = Float4(split.val[0]);
    second = Float4(split.val[1]);
}
inline void Float4::store(float* p) const { vst1q_f32(p, v); }
inline Float4 Float4::belowOr(Float4 limit) const { return Float4(vbslq_f32(vcltq_f32(v, limit.v), v, limit.v)); }
inline Float4 Float4::aboveOr(Float4 limit) const { return Float4(vbslq_f32(vcgtq_f32(v, limit.v), v, limit.v)); }
inline Float4 Float4::finiteOrZero() const
{
    const uint32x4_t finite = vceqq_f32(vsubq_f32(v, v), vdupq_n_f32(0.0f));
    return Float4(vreinterpretq_f32_u32(vandq_u32(finite, vreinterpretq_u32_f32(v))));
}
inline Float4 Float4::truncate(std::int32_t* index) const
{
    const int32x4_t truncated = vcvtq_s32_f32(v);
    vst1q_s32(index, truncated);
    return Float4(vcvtq_f32_s32(truncated));
}
inline Float4 Float4::floor(std::int32_t* index) const
{
    const int32x4_t truncated = vcvtq_s32_f32(v);
    // All ones, read as the integer -1, where the truncation is above v.
    const uint32x4_t above = vcgtq_f32(vcvtq_f32_s32(truncated), v);
    const int32x4_t floored = vaddq_s32(truncated, vreinterpretq_s32_u32(above));
    vst1q_s32(index, floored);
    return Float4(vcvtq_f32_s32(floored));
}
inline Float4 operator+(Float4 a, Float4 b) { return Float4(vaddq_f32(a.v, b.v)); }
inline Float4 operator-(Float4 a, Float4 b) { return Float4(vsubq_f32(a.v, b.v)); }
inline Float4 operator*(Float4 a, Float4 b) { return Float4(vmulq_f32(a.v, b.v)); }
inline Float4 operator/(Float4 a, Float4 b) { return Float4(vdivq_f32(a.v, b.v)); }
inline Float4 abs(Float4 a) { return Float4(vabsq_f32(a.v)); }
inline float sumTree(Float4 a)
{
    const float32x4_t pairs = vpaddq_f32(a.v, a.v);  // {a0 + a1, a2 + a3, ..}
    return vgetq_lane_f32(pairs, 0) + vgetq_lane_f32(pairs, 1);
}
inline void sumTrees(Float4 a, Float4 b, float& sumA, float& sumB)
{
    const float32x4_t pairs = vpaddq_f32(a.v, b.v);  // {a0 + a1, a2 + a3, b0 + b1, b2 + b3}
    const float32x4_t sums = vpaddq_f32(pairs, pairs);
    sumA = vgetq_lane_f32(sums, 0);
    sumB = vgetq_lane_f32(sums, 1);
}

#else

inline Float4::Float4(float a, float b, float c, float d) : v{a, b, c, d} {}
inline Float4 Float4::both(float value) { return Float4(value, value, value, value); }
inline Float4 Float4::load(const float* p) { return Float4(p[0], p[1], p[2], p[3]); }
inline Float4 Float4::fromInts(const std::int32_t* p)
{
    return Float4(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), static_cast<float>(p[3]));
}
inline void Float4::gatherPairs(const float* pairs, const std::int32_t* index, Float4& first, Float4& second)
{
    for (int k = 0; k < 4; ++k) {
        first.v[k] = pairs[2 * index[k]];
        second.v[k] = pairs[2 * index[k] + 1];
    }
}
inline void Float4::store(float* p) const
{
    for (int k = 0; k < 4; ++k)
        p[k] = v[k];
}
inline Float4 Float4::belowOr(Float4 limit) const
{
    Float4 out;
    for (int k = 0; k < 4; ++k)
        out.v[k] = v[k] < limit.v[k] ? v[k] : limit.v[k];
    return out;
}
inline Float4 Float4::aboveOr(Float4 limit) const
{
    Float4 out;
    for (int k = 0; k < 4; ++k)
        out.v[k] = v[k] > limit.v[k] ? v[k] : limit.v[k];
    return out;
}
inline Float4 Float4::finiteOrZero() const
{
    Float4 out;
    for (int k = 0; k < 4; ++k)
        out.v[k] = std::isfinite(v[k]) ? v[k] : 0.0f;
    return out;
}
inline Float4 Float4::truncate(std::int32_t* index) const
{
    Float4 out;
    for (int k = 0; k < 4; ++k) {
        index[k] = static_cast<std::int32_t>(v[k]);
        out.v[k] = static_cast<float>(index[k]);
    }
    return out;
}
inline Float4 Float4::floor(std::int32_t* index) const
{
    Float4 out;
    for (int k = 0; k < 4; ++k) {
        index[k] = static_cast<std::int32_t>(v[k]);
        if (static_cast<float>(index[k]) > v[k])
            --index[k];
        out.v[k] = static_cast<float>(index[k]);
    }
    return out;
}
inline Float4 operator+(Float4 a, Float4 b) { return Float4(a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]); }
inline Float4 operator-(Float4 a, Float4 b) { return Float4(a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]); }
inline Float4 operator*(Float4 a, Float4 b) { return Float4(a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]); }
inline Float4 operator/(Float4 a, Float4 b) { return Float4(a.v[0] / b.v[0], a.v[1] / b.v[1], a.v[2] / b.v[2], a.v[3] / b.v[3]); }
inline Float4 abs(Float4 a) { return Float4(std::fabs(a.v[0]), std::fabs(a.v[1]), std::fabs(a.v[2]), std::fabs(a.v[3])); }
inline float sumTree(Float4 a) { return (a.v[0] + a.v[1]) + (a.v[2] + a.v[3]); }
inline void sumTrees(Float4 a, Float4 b, float& sumA, float& sumB)
{
    sumA = sumTree(a);
    sumB = sumTree(b);
}

#endif
