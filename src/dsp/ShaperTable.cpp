#include "dsp/ShaperTable.h"

#include <algorithm>
#include <cmath>

void ShaperTable::build(const TapeModel& model)
{
    const double p = model.shaperExponent;
    const double q = 1.0 / p;
    for (int i = 0; i <= kPoints; ++i) {
        // r/(1 - r) undoes the lookup's mapping r = u/(u + 1); the cap keeps the
        // last point finite (about 1e-9 instead of 0).
        const double r = std::min(static_cast<double>(i) / kPoints, 0.999999999);
        curve[i] = static_cast<float>(std::pow(std::pow(r / (1.0 - r), p) + 1.0, -q));
    }
    curve[kPoints + 1] = curve[kPoints];
    for (int i = 0; i <= kPoints; ++i) {
        segments[2 * i] = curve[i];
        segments[2 * i + 1] = curve[i + 1] - curve[i];
    }
    drive = static_cast<float>(model.shaperDrive);
    even = static_cast<float>(model.shaperEven);
    odd = static_cast<float>(model.shaperOdd);
}
