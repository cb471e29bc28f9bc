#pragma once

// First-order high-pass in single precision (bilinear transform of s/(s + w)):
// y = g*(x - x1) + k*y1. Its complement x - y is the matching one-pole low-pass.
struct OnePoleHighpass {
    float g = 1.0f;
    float k = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    // Designs g and k for a corner at `freq`; the corner is not limited below
    // Nyquist, only one beyond it is held at 0.49 of the rate. Keeps the state.
    void setCorner(double freq, double sampleRate);

    void clear()
    {
        x1 = 0.0f;
        y1 = 0.0f;
    }

    float step(float x)
    {
        const float y = g * (x - x1) + k * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};
