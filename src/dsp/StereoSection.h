#pragma once

#include "dsp/Biquad.h"
#include "dsp/lanes/StereoDouble.h"

// One second-order section's coefficients, each in both lanes of a
// StereoDouble, so that the section runs on the left and right channel at once
// with the arithmetic of sectionOutput in each lane.
struct StereoSection {
    StereoDouble b0, b1, b2, a1, a2;

    StereoSection() = default;
    explicit StereoSection(const BiquadCoeffs& c)
        : b0(StereoDouble::both(c.b0)), b1(StereoDouble::both(c.b1)), b2(StereoDouble::both(c.b2)),
          a1(StereoDouble::both(c.a1)), a2(StereoDouble::both(c.a2))
    {
    }

    StereoDouble output(StereoDouble x, StereoDouble x1, StereoDouble x2, StereoDouble y1, StereoDouble y2) const
    {
        return sectionOutput(b0, b1, b2, a1, a2, x, x1, x2, y1, y2);
    }
};
