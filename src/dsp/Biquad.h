#pragma once

// Second-order sections in direct form I, double precision, normalised so that
// a0 = 1. The coefficients are designed once and shared by both channels; each
// channel keeps its own BiquadState.

struct BiquadCoeffs {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;

    // |H(e^jw)| of the designed section at `freq`, so that tests can compare a
    // measured response against the design instead of against magic numbers.
    double magnitudeAt(double freq, double sampleRate) const;
};

// The output of one section for input x and its history. Value is double, or
// StereoDouble for both channels at once with Coeff holding each coefficient in
// both lanes. The sum is fixed as b0*x + (((b1*x1 + b2*x2) - a2*y2) - a1*y1):
// the history is summed while the input is still on its way, so a sample
// passes a section in one multiply and one add (ten sections in series add up),
// and the feedback path y1 -> y is a multiply and two adds.
template <typename Value, typename Coeff>
inline Value sectionOutput(const Coeff& b0, const Coeff& b1, const Coeff& b2, const Coeff& a1, const Coeff& a2,
                           Value x, Value x1, Value x2, Value y1, Value y2)
{
    const Value history = ((b1 * x1 + b2 * x2) - a2 * y2) - a1 * y1;
    return b0 * x + history;
}

struct BiquadState {
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;

    void clear() { *this = BiquadState{}; }

    double step(const BiquadCoeffs& c, double x)
    {
        const double y = sectionOutput(c.b0, c.b1, c.b2, c.a1, c.a2, x, x1, x2, y1, y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Audio EQ Cookbook (R. Bristow-Johnson) designs. Corners above 0.49 * fs are
// limited to 0.49 * fs; alpha = sin(w) / (2 * q); A = 10^(gainDb / 40).
BiquadCoeffs designHighpass(double freq, double q, double sampleRate);
BiquadCoeffs designPeaking(double freq, double gainDb, double q, double sampleRate);
BiquadCoeffs designHighShelf(double freq, double gainDb, double q, double sampleRate);
BiquadCoeffs designLowShelf(double freq, double gainDb, double q, double sampleRate);

// The exact inverse of a section: its zeros become poles and its poles zeros.
// `section.b0` must not be 0 (a shelf's b0 never is).
BiquadCoeffs designInverse(const BiquadCoeffs& section);
