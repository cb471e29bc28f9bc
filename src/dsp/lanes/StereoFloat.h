#pragma once

// Two floats, left and right, that move through the same arithmetic side by
// side, and convert to and from StereoDouble in one step: the low half of an
// SSE register on x86_64 (the upper lanes held at zero), a 64-bit NEON
// register on aarch64, a pair of scalars elsewhere. Each operation is the plain
// IEEE operation in each lane, so a lane computes the same bits as scalar code
// doing the same operations in the same order.

#include "dsp/lanes/StereoDouble.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

class StereoFloat {
public:
    StereoFloat() = default;
    StereoFloat(float left, float right);
    static StereoFloat both(float value);
    // Two neighbouring floats, left first.
    static StereoFloat load(const float* pair);
    // Each lane rounded to float, as static_cast<float> would.
    static StereoFloat narrowed(StereoDouble value);
    // Each lane exactly, as static_cast<double> would.
    StereoDouble widened() const;

    float left() const;
    float right() const;

    friend StereoFloat operator+(StereoFloat a, StereoFloat b);
    friend StereoFloat operator-(StereoFloat a, StereoFloat b);
    friend StereoFloat operator*(StereoFloat a, StereoFloat b);

private:
#if defined(__SSE2__)
    explicit StereoFloat(__m128 lanes) : v(lanes) {}
    __m128 v;
#elif defined(__aarch64__)
    explicit StereoFloat(float32x2_t lanes) : v(lanes) {}
    float32x2_t v;
#else
    float l, r;
#endif
};

#if defined(__SSE2__)

inline StereoFloat::StereoFloat(float left, float right) : v(_mm_setr_ps(left, right, 0.0f, 0.0f)) {}
inline StereoFloat StereoFloat::both(float value) { return StereoFloat(value, value); }
inline StereoFloat StereoFloat::load(const float* pair)
{
    return StereoFloat(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(pair)));
}
inline StereoFloat StereoFloat::narrowed(StereoDouble value) { return StereoFloat(_mm_cvtpd_ps(value.lanes())); }
inline StereoDouble StereoFloat::widened() const { return StereoDouble::fromLanes(_mm_cvtps_pd(v)); }
inline float StereoFloat::left() const { return _mm_cvtss_f32(v); }
inline float StereoFloat::right() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))); }
inline StereoFloat operator+(StereoFloat a, StereoFloat b) { return StereoFloat(_mm_add_ps(a.v, b.v)); }
inline StereoFloat operator-(StereoFloat a, StereoFloat b) { return StereoFloat(_mm_sub_ps(a.v, b.v)); }
inline StereoFloat operator*(StereoFloat a, StereoFloat b) { return StereoFloat(_mm_mul_ps(a.v, b.v)); }

#elif defined(__aarch64__)

inline StereoFloat::StereoFloat(float left, float right) : v(vset_lane_f32(right, vdup_n_f32(left), 1)) {}
inline StereoFloat StereoFloat::both(float value) { return StereoFloat(vdup_n_f32(value)); }
inline StereoFloat StereoFloat::load(const float* pair) { return StereoFloat(vld1_f32(pair)); }
inline StereoFloat StereoFloat::narrowed(StereoDouble value) { return StereoFloat(vcvt_f32_f64(value.lanes())); }
inline StereoDouble StereoFloat::widened() const { return StereoDouble::fromLanes(vcvt_f64_f32(v)); }
inline float StereoFloat::left() const { return vget_lane_f32(v, 0); }
inline float StereoFloat::right() const { return vget_lane_f32(v, 1); }
inline StereoFloat operator+(StereoFloat a, StereoFloat b) { return StereoFloat(vadd_f32(a.v, b.v)); }
inline StereoFloat operator-(StereoFloat a, StereoFloat b) { return StereoFloat(vsub_f32(a.v, b.v)); }
inline StereoFloat operator*(StereoFloat a, StereoFloat b) { return StereoFloat(vmul_f32(a.v, b.v)); }

#else

inline StereoFloat::StereoFloat(float left, float right) : l(left), r(right) {}
inline StereoFloat StereoFloat::both(float value) { return StereoFloat(value, value); }
inline StereoFloat StereoFloat::load(const float* pair) { return StereoFloat(pair[0], pair[1]); }
inline StereoFloat StereoFloat::narrowed(StereoDouble value)
{
    return StereoFloat(static_cast<float>(value.left()), static_cast<float>(value.right()));
}
inline StereoDouble StereoFloat::widened() const { return StereoDouble(static_cast<double>(l), static_cast<double>(r)); }
inline float StereoFloat::left() const { return l; }
inline float StereoFloat::right() const { return r; }
inline StereoFloat operator+(StereoFloat a, StereoFloat b) { return StereoFloat(a.l + b.l, a.r + b.r); }
inline StereoFloat operator-(StereoFloat a, StereoFloat b) { return StereoFloat(a.l - b.l, a.r - b.r); }
inline StereoFloat operator*(StereoFloat a, StereoFloat b) { return StereoFloat(a.l * b.l, a.r * b.r); }

#endif
