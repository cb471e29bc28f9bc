#pragma once

// Modified Bessel function of the first kind, order 0, for the Kaiser windows:
// 1 + sum over k = 1..29 of (z/2)^(2k) / (k!)^2, each term the previous one
// times (z / (2k))^2. Plenty for the arguments used here (z <= 8).
inline double besselI0(double z)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k <= 29; ++k) {
        const double factor = z / (2.0 * k);
        term *= factor * factor;
        sum += term;
    }
    return sum;
}
