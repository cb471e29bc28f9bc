#pragma once

// Float4's interface in one NEON register, for the 32-bit ARM build's NEON
// form of the tape path's loop. The build's baseline is VFP only, so every
// member is compiled for NEON and the type may appear only in code that runs
// after the processor was found to have it (inlined into a FERROWIND_NEON_FORM
// function).
//
// ARMv7 NEON is not the VFP unit: its single-precision arithmetic always
// flushes subnormal inputs and results to zero and always rounds to nearest.
// With the flush-to-zero bit set in FPSCR, as every processing frame sets it,
// VFP does the same for add, subtract, multiply, compare and the conversions,
// so a lane gives the bits of the scalar Float4. NEON has no IEEE division:
// the quotient is four VFP divisions. Nothing here fuses a multiply and an add.

#if defined(__arm__) && defined(__GNUC__) && !defined(__aarch64__)

#include <arm_neon.h>

#include <cstdint>

#define FERROWIND_NEON_LANES __attribute__((target("fpu=neon")))

class NeonFloat4 {
public:
    NeonFloat4() = default;
    FERROWIND_NEON_LANES static NeonFloat4 both(float value) { return NeonFloat4(vdupq_n_f32(value)); }
    FERROWIND_NEON_LANES static NeonFloat4 load(const float* p) { return NeonFloat4(vld1q_f32(p)); }
    FERROWIND_NEON_LANES static NeonFloat4 fromInts(const std::int32_t* p)
    {
        return NeonFloat4(vcvtq_f32_s32(vld1q_s32(p)));
    }
    FERROWIND_NEON_LANES static void gatherPairs(const float* pairs, const std::int32_t* index, NeonFloat4& first,
                                                 NeonFloat4& second)
    {
        const float32x4_t ab = vcombine_f32(vld1_f32(pairs + 2 * index[0]), vld1_f32(pairs + 2 * index[1]));
        const float32x4_t cd = vcombine_f32(vld1_f32(pairs + 2 * index[2]), vld1_f32(pairs + 2 * index[3]));
        const float32x4x2_t split = vuzpq_f32(ab, cd);  // even lanes, odd lanes
        first = NeonFloat4(split.val[0]);
        second = NeonFloat4(split.val[1]);
    }
    FERROWIND_NEON_LANES void store(float* p) const { vst1q_f32(p, v); }

    // The selects keep the unflushed bits of the lane they pick, as the
    // scalar comparison does.
    FERROWIND_NEON_LANES NeonFloat4 belowOr(NeonFloat4 limit) const
    {
        return NeonFloat4(vbslq_f32(greater(limit.v, v), v, limit.v));
    }
    FERROWIND_NEON_LANES NeonFloat4 aboveOr(NeonFloat4 limit) const
    {
        return NeonFloat4(vbslq_f32(greater(v, limit.v), v, limit.v));
    }
    FERROWIND_NEON_LANES NeonFloat4 finiteOrZero() const
    {
        const uint32x4_t finite = vceqq_f32(vsubq_f32(v, v), vdupq_n_f32(0.0f));
        return NeonFloat4(vreinterpretq_f32_u32(vandq_u32(finite, vreinterpretq_u32_f32(v))));
    }
    // Conversions to integer truncate and saturate, as VFP's do.
    FERROWIND_NEON_LANES NeonFloat4 truncate(std::int32_t* index) const
    {
        const int32x4_t truncated = vcvtq_s32_f32(v);
        vst1q_s32(index, truncated);
        return NeonFloat4(vcvtq_f32_s32(truncated));
    }
    FERROWIND_NEON_LANES NeonFloat4 floor(std::int32_t* index) const
    {
        const int32x4_t truncated = vcvtq_s32_f32(v);
        // All ones, read as the integer -1, where the truncation is above v.
        const uint32x4_t above = greater(vcvtq_f32_s32(truncated), v);
        const int32x4_t floored = vaddq_s32(truncated, vreinterpretq_s32_u32(above));
        vst1q_s32(index, floored);
        return NeonFloat4(vcvtq_f32_s32(floored));
    }

    FERROWIND_NEON_LANES friend NeonFloat4 operator+(NeonFloat4 a, NeonFloat4 b) { return NeonFloat4(vaddq_f32(a.v, b.v)); }
    FERROWIND_NEON_LANES friend NeonFloat4 operator-(NeonFloat4 a, NeonFloat4 b) { return NeonFloat4(vsubq_f32(a.v, b.v)); }
    FERROWIND_NEON_LANES friend NeonFloat4 operator*(NeonFloat4 a, NeonFloat4 b) { return NeonFloat4(vmulq_f32(a.v, b.v)); }
    FERROWIND_NEON_LANES friend NeonFloat4 operator/(NeonFloat4 a, NeonFloat4 b)
    {
        float32x4_t q = a.v;
        q = vsetq_lane_f32(vgetq_lane_f32(a.v, 0) / vgetq_lane_f32(b.v, 0), q, 0);
        q = vsetq_lane_f32(vgetq_lane_f32(a.v, 1) / vgetq_lane_f32(b.v, 1), q, 1);
        q = vsetq_lane_f32(vgetq_lane_f32(a.v, 2) / vgetq_lane_f32(b.v, 2), q, 2);
        q = vsetq_lane_f32(vgetq_lane_f32(a.v, 3) / vgetq_lane_f32(b.v, 3), q, 3);
        return NeonFloat4(q);
    }
    FERROWIND_NEON_LANES friend NeonFloat4 abs(NeonFloat4 a) { return NeonFloat4(vabsq_f32(a.v)); }

    // (v0 + v1) + (v2 + v3).
    FERROWIND_NEON_LANES friend float sumTree(NeonFloat4 a)
    {
        const float32x2_t pairs = vpadd_f32(vget_low_f32(a.v), vget_high_f32(a.v));  // {a0 + a1, a2 + a3}
        return vget_lane_f32(vpadd_f32(pairs, pairs), 0);
    }
    FERROWIND_NEON_LANES friend void sumTrees(NeonFloat4 a, NeonFloat4 b, float& sumA, float& sumB)
    {
        const float32x2_t pairsA = vpadd_f32(vget_low_f32(a.v), vget_high_f32(a.v));
        const float32x2_t pairsB = vpadd_f32(vget_low_f32(b.v), vget_high_f32(b.v));
        const float32x2_t sums = vpadd_f32(pairsA, pairsB);
        sumA = vget_lane_f32(sums, 0);
        sumB = vget_lane_f32(sums, 1);
    }

private:
    FERROWIND_NEON_LANES explicit NeonFloat4(float32x4_t lanes) : v(lanes) {}

    // a > b lane by lane, all ones where true. Written out because GCC, to
    // raise the invalid-operation flag for a NaN as an ordered comparison
    // must (NEON's does not), turns vcgtq_f32 into four VFP comparisons; the
    // plug-in never reads that flag.
    FERROWIND_NEON_LANES static uint32x4_t greater(float32x4_t a, float32x4_t b)
    {
        uint32x4_t result;
        asm("vcgt.f32 %q0, %q1, %q2" : "=w"(result) : "w"(a), "w"(b));
        return result;
    }

    float32x4_t v;
};

#endif
