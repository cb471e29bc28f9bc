// One parameter's description and its mappings between the normalised value the
// host exchanges (0..1, single precision) and the plain value the plug-in and its
// texts work with (decibels, a model index, 0 or 1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kesto {

enum class ParameterKind : std::int32_t {
    Continuous = 0,  // linear, skewed or logarithmic between minValue and maxValue
    Integer = 1,     // whole numbers, mapped linearly
    Toggle = 2,      // 0 or 1
    Choice = 3,      // an index into choices
};

// A plain value type: the registry keeps copies. All arithmetic of the mappings is
// single precision, with fused multiply-adds exactly where the mapping names them,
// so that every target computes the same bits.
struct Parameter {
    ParameterKind kind = ParameterKind::Continuous;
    std::string id;    // names the parameter in the state chunk; never changes
    std::string name;  // shown to the user
    std::string unit;  // shown after the value; may be empty
    float minValue = 0.0f;  // plain value at normalised 0 (may exceed maxValue)
    float maxValue = 1.0f;  // plain value at normalised 1
    float defaultValue = 0.0f;
    float skew = 1.0f;  // exponent of a skewed Continuous mapping; 1 is linear
    bool logarithmic = false;
    std::int32_t precision = 2;  // decimals of the generic Continuous text
    bool automatable = true;
    std::vector<std::string> choices;  // Choice names; position = plain value

    float toPlain(float normalised) const;
    float toNormalised(float plain) const;
    // Generic display text of a plain value; never reads as negative zero.
    std::string formatValue(float plain) const;
};

// Builds a Choice parameter over the given names; takes the names over (the
// caller's list is left empty).
Parameter makeChoiceParameter(std::string id, std::string name, std::vector<std::string>&& names,
                              int defaultIndex);

// Clamp to [0, 1]: above 1 becomes 1, then below 0 becomes 0 (NaN passes through).
inline float clampUnit(float v) {
    if (v > 1.0f) v = 1.0f;
    if (v < 0.0f) v = 0.0f;
    return v;
}

}  // namespace kesto
