// The two mappings between normalised and plain values, and the Choice builder.
//
// Everything stays in single precision and the fused multiply-adds are explicit
// std::fmaf calls, so that aarch64, armhf and x86_64 compute the same bits for the
// values the host and the state chunk exchange.
#include "framework/Parameter.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "framework/ParameterMath.h"

namespace kesto {

namespace {

float choiceToPlain(std::size_t count, float v) {
    if (count < 2) return 0.0f;
    const float last = static_cast<float>(count - 1);
    return static_cast<float>(nearestChoiceIndex(v * last, count));
}

float continuousToPlain(const Parameter& p, float v) {
    if (p.logarithmic && p.minValue > 0.0f && p.maxValue > 0.0f)
        return p.minValue * std::pow(p.maxValue / p.minValue, v);
    if (p.skew == 1.0f) return std::fmaf(v, p.maxValue - p.minValue, p.minValue);
    return std::fmaf(p.maxValue - p.minValue, std::pow(v, 1.0f / p.skew), p.minValue);
}

}  // namespace

float Parameter::toPlain(float normalised) const {
    const float v = clampUnit(normalised);
    switch (kind) {
        case ParameterKind::Integer:
            return std::round(std::fmaf(v, maxValue - minValue, minValue));
        case ParameterKind::Choice:
            return choiceToPlain(choices.size(), v);
        case ParameterKind::Toggle:
            return v >= 0.5f ? 1.0f : 0.0f;
        case ParameterKind::Continuous:
            break;
    }
    return continuousToPlain(*this, v);
}

float Parameter::toNormalised(float plain) const {
    if (kind == ParameterKind::Choice) {
        if (choices.size() < 2) return 0.0f;
        return clampUnit(plain / static_cast<float>(choices.size() - 1));
    }
    if (kind == ParameterKind::Toggle) return plain >= 0.5f ? 1.0f : 0.0f;

    if (maxValue == minValue) return 0.0f;
    const float low = minValue < maxValue ? minValue : maxValue;
    const float high = minValue < maxValue ? maxValue : minValue;
    float x = plain;
    if (x > high) x = high;
    if (x < low) x = low;

    if (kind == ParameterKind::Continuous && logarithmic && minValue > 0.0f && maxValue > 0.0f)
        return clampUnit(std::log(x / minValue) / std::log(maxValue / minValue));

    const float t = (x - minValue) / (maxValue - minValue);
    if (kind == ParameterKind::Integer || skew == 1.0f) return clampUnit(t);
    return clampUnit(std::pow(t, skew));
}

Parameter makeChoiceParameter(std::string id, std::string name, std::vector<std::string>&& names,
                              int defaultIndex) {
    Parameter p;
    p.kind = ParameterKind::Choice;
    p.id = std::move(id);
    p.name = std::move(name);
    p.choices = std::move(names);
    names.clear();  // a moved-from vector is only "valid but unspecified"
    p.minValue = 0.0f;
    p.maxValue = p.choices.empty() ? 0.0f : static_cast<float>(p.choices.size() - 1);
    p.defaultValue = static_cast<float>(defaultIndex);
    return p;
}

}  // namespace kesto
