#include "lv2/PortLayout.h"

#include <cmath>

#include "framework/Parameter.h"

namespace ferrowind::lv2 {

float displayPortValue(const kesto::Parameter& parameter, std::int32_t index, float normalised) {
    const PublishedParameter& published = publishedParameter(index);
    if (countsWholeNumbers(published.kind)) return std::round(kesto::clampUnit(normalised) * published.maximum);
    return parameter.toPlain(normalised);
}

}  // namespace ferrowind::lv2
