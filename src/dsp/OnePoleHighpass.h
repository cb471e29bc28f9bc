#pragma once

#include "dsp/lanes/StereoFloat.h"

// y = g*(x - x1) + k*y1, then the history moves on: one body for the float
// form and the stereo lanes below.
template <typename Value>
Value onePoleHighpassStep(Value g, Value k, Value x, Value& x1, Value& y1)
{
    const Value y = g * (x - x1) + k * y1;
    x1 = x;
    y1 = y;
    return y;
}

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

    float step(float x) { return onePoleHighpassStep(g, k, x, x1, y1); }
};

// A left and right pair side by side in StereoFloat lanes, each lane with the
// arithmetic of step(). Taken from the pair before a run, stored back after.
class StereoOnePoleHighpass {
public:
    explicit StereoOnePoleHighpass(const OnePoleHighpass (&pair)[2])
        : g_(pair[0].g, pair[1].g), k_(pair[0].k, pair[1].k), x1_(pair[0].x1, pair[1].x1), y1_(pair[0].y1, pair[1].y1)
    {
    }

    StereoFloat step(StereoFloat x) { return onePoleHighpassStep(g_, k_, x, x1_, y1_); }

    void storeState(OnePoleHighpass (&pair)[2]) const
    {
        pair[0].x1 = x1_.left();
        pair[1].x1 = x1_.right();
        pair[0].y1 = y1_.left();
        pair[1].y1 = y1_.right();
    }

private:
    StereoFloat g_, k_, x1_, y1_;
};
