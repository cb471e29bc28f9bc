#include "lv2/PortLayout.h"

#include <cmath>

#include "engine/Ferrowind.h"

namespace ferrowind::lv2 {

namespace {

// The encoding's last whole number, or 0 for a display value that is not one.
float lastWholeNumber(std::int32_t index) {
    switch (index) {
        case kHubLeft:
        case kHubRight:
            return kLastHubFrame;
        case kCounterUnits:
        case kCounterTens:
        case kCounterHundreds:
            return kLastCounterDigit;
        default:
            return 0.0f;
    }
}

}  // namespace

bool isWholeNumberDisplay(std::int32_t index) { return lastWholeNumber(index) > 0.0f; }

float displayPortValue(const kesto::Parameter& parameter, std::int32_t index, float normalised) {
    const float last = lastWholeNumber(index);
    if (last > 0.0f) return std::round(kesto::clampUnit(normalised) * last);
    return parameter.toPlain(normalised);
}

float displayPortMaximum(const kesto::Parameter& parameter, std::int32_t index) {
    const float last = lastWholeNumber(index);
    return last > 0.0f ? last : parameter.maxValue;
}

}  // namespace ferrowind::lv2
