#include "lv2/PortLayout.h"

#include <cmath>

#include "framework/Parameter.h"
#include "framework/ParameterMath.h"

namespace ferrowind::lv2 {

float controlPortPlain(const kesto::Parameter& parameter, float portValue) {
    switch (parameter.kind) {
        case kesto::ParameterKind::Toggle:
            return togglePortIsOn(portValue) ? 1.0f : 0.0f;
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
    const PublishedParameter& published = publishedParameter(index);
    if (countsWholeNumbers(published.kind)) return std::round(kesto::clampUnit(normalised) * published.maximum);
    return parameter.toPlain(normalised);
}

}  // namespace ferrowind::lv2
