#pragma once

#include <cmath>

#include "dsp/TapeModel.h"

// The saturation curve of one model, tabulated once: curve[i] holds
// (1 + u^p)^(-1/p) at u = r/(1 - r), r = i/2048, so that the per-sample lookup
// needs one division and one linear interpolation instead of two powers.
struct ShaperTable {
    static constexpr int kPoints = 2048;  // curve[0..2048]; curve[2049] guards i + 1

    float curve[kPoints + 2] = {};
    float drive = 1.0f;
    float even = 0.0f;
    float odd = 0.0f;

    void build(const TapeModel& model);

    // Soft limiter towards +-1/drive, then odd (a*y*|y|) and even (b*y*y) terms.
    float shape(float x) const
    {
        const float u = std::fabs(drive * x);
        float r = u / (u + 1.0f);
        // r reaches exactly 1.0 in float for very large u, and is NaN for an
        // infinite or NaN input; both read the last point, never past the guard.
        r = r < 1.0f ? r : 1.0f;
        const float pos = r * static_cast<float>(kPoints);
        const int i = static_cast<int>(pos);
        const float f = pos - static_cast<float>(i);
        const float g = curve[i] + f * (curve[i + 1] - curve[i]);
        float y = x * g;
        y = y + odd * y * std::fabs(y);
        y = y + even * y * y;
        return y;
    }
};
