#pragma once

// Two doubles, left and right, that move through the same arithmetic side by
// side: one SSE2 register on x86_64, one NEON register on aarch64, a pair of
// scalars elsewhere (armhf has no double vectors). Each operation is the plain
// IEEE operation in each lane, so a lane computes the same bits as scalar code
// doing the same operations in the same order. Nothing here fuses a multiply
// and an add.

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

class StereoDouble {
public:
    StereoDouble() = default;
    StereoDouble(double left, double right);
    static StereoDouble both(double value);

    double left() const;
    double right() const;
    double lane(int channel) const { return channel == 0 ? left() : right(); }  // 0 left, 1 right

    // The register itself, for the conversions of the other lane types.
#if defined(__SSE2__)
    static StereoDouble fromLanes(__m128d lanes) { return StereoDouble(lanes); }
    __m128d lanes() const { return v; }
#elif defined(__aarch64__)
    static StereoDouble fromLanes(float64x2_t lanes) { return StereoDouble(lanes); }
    float64x2_t lanes() const { return v; }
#endif

    friend StereoDouble operator+(StereoDouble a, StereoDouble b);
    friend StereoDouble operator-(StereoDouble a, StereoDouble b);
    friend StereoDouble operator*(StereoDouble a, StereoDouble b);

private:
#if defined(__SSE2__)
    explicit StereoDouble(__m128d lanes) : v(lanes) {}
    __m128d v;
#elif defined(__aarch64__)
    explicit StereoDouble(float64x2_t lanes) : v(lanes) {}
    float64x2_t v;
#else
    double l, r;
#endif
};

#if defined(__SSE2__)

inline StereoDouble::StereoDouble(double left, double right) : v(_mm_set_pd(right, left)) {}
inline StereoDouble StereoDouble::both(double value) { return StereoDouble(_mm_set1_pd(value)); }
inline double StereoDouble::left() const { return _mm_cvtsd_f64(v); }
inline double StereoDouble::right() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
inline StereoDouble operator+(StereoDouble a, StereoDouble b) { return StereoDouble(_mm_add_pd(a.v, b.v)); }
inline StereoDouble operator-(StereoDouble a, StereoDouble b) { return StereoDouble(_mm_sub_pd(a.v, b.v)); }
inline StereoDouble operator*(StereoDouble a, StereoDouble b) { return StereoDouble(_mm_mul_pd(a.v, b.v)); }

#elif defined(__aarch64__)

inline StereoDouble::StereoDouble(double left, double right) : v(vsetq_lane_f64(right, vdupq_n_f64(left), 1)) {}
inline StereoDouble StereoDouble::both(double value) { return StereoDouble(vdupq_n_f64(value)); }
inline double StereoDouble::left() const { return vgetq_lane_f64(v, 0); }
inline double StereoDouble::right() const { return vgetq_lane_f64(v, 1); }
inline StereoDouble operator+(StereoDouble a, StereoDouble b) { return StereoDouble(vaddq_f64(a.v, b.v)); }
inline StereoDouble operator-(StereoDouble a, StereoDouble b) { return StereoDouble(vsubq_f64(a.v, b.v)); }
inline StereoDouble operator*(StereoDouble a, StereoDouble b) { return StereoDouble(vmulq_f64(a.v, b.v)); }

#else

inline StereoDouble::StereoDouble(double left, double right) : l(left), r(right) {}
inline StereoDouble StereoDouble::both(double value) { return StereoDouble(value, value); }
inline double StereoDouble::left() const { return l; }
inline double StereoDouble::right() const { return r; }
inline StereoDouble operator+(StereoDouble a, StereoDouble b) { return StereoDouble(a.l + b.l, a.r + b.r); }
inline StereoDouble operator-(StereoDouble a, StereoDouble b) { return StereoDouble(a.l - b.l, a.r - b.r); }
inline StereoDouble operator*(StereoDouble a, StereoDouble b) { return StereoDouble(a.l * b.l, a.r * b.r); }

#endif
