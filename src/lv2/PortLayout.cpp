#include "lv2/PortLayout.h"

#include <cmath>

#include "engine/Ferrowind.h"
#include "framework/ParameterMath.h"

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

float controlPortPlain(const kesto::Parameter& parameter, float portValue) {
    switch (parameter.kind) {
        case kesto::ParameterKind::Toggle:
            return portValue > 0.0f ? 1.0f : 0.0f;
        case kesto::ParameterKind::Choice:
            if (parameter.choices.empty()) return 0.0f;
            return static_cast<float>(kesto::nearestChoiceIndex(portValue, parameter.choices.size()));
        case kesto::ParameterKind::Integer:
        case kesto::ParameterKind::Continuous:
            break;
    }
    return portValue;
}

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
