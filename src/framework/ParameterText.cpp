// Display texts of parameter values and the reading of typed texts.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "framework/ParameterMath.h"
#include "framework/Plugin.h"

namespace kesto {

namespace {

// A value that prints as zero ("-0.00", "-0") must not read as negative.
void dropNegativeZeroSign(char* text) {
    if (text[0] != '-') return;
    for (const char* c = text + 1; *c != '\0'; ++c)
        if (*c != '0' && *c != '.') return;
    for (char* c = text; *c != '\0'; ++c) c[0] = c[1];
}

std::string fixedPoint(float x, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(x));
    dropNegativeZeroSign(text);
    return text;
}

// "%d" of lroundf(x); a value without an integer of that size (NaN, infinite,
// 2^31 and beyond, where every float is whole anyway) is printed without decimals.
std::string roundedInteger(float x) {
    if (!(std::fabs(x) < 2147483648.0f)) return fixedPoint(x, 0);
    char text[16];
    std::snprintf(text, sizeof text, "%ld", std::lround(x));
    return text;
}

// strtod's double as a float; finite values beyond the float range become
// infinite, as the conversion would on every target, without its undefined case.
float narrowToFloat(double x) {
    if (x > static_cast<double>(FLT_MAX)) return std::numeric_limits<float>::infinity();
    if (x < -static_cast<double>(FLT_MAX)) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

}  // namespace

std::string Parameter::formatValue(float plain) const {
    switch (kind) {
        case ParameterKind::Integer:
            return roundedInteger(plain);
        case ParameterKind::Choice:
            if (choices.empty()) return std::string();
            return choices[nearestChoiceIndex(plain, choices.size())];
        case ParameterKind::Toggle:
            return plain >= 0.5f ? "On" : "Off";
        case ParameterKind::Continuous:
            break;
    }
    return fixedPoint(plain, precision);
}

std::string Plugin::parameterText(std::int32_t index) const {
    std::string text;
    const float plain = parameter(index).toPlain(cell(index));
    if (formatParameterValue(index, plain, text)) return text;
    return parameter(index).formatValue(plain);
}

bool Plugin::setParameterFromText(std::int32_t index, const char* text) {
    if (!isParameterIndex(index) || text == nullptr) return false;
    const Parameter& p = parameter(index);

    float plain = 0.0f;
    if (p.kind == ParameterKind::Choice) {
        // Names match whole and exactly; a number is not a name.
        std::size_t position = 0;
        while (position < p.choices.size() && p.choices[position] != text) ++position;
        if (position == p.choices.size()) return false;
        plain = static_cast<float>(position);
    } else {
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        if (end == text || std::isnan(value)) return false;
        plain = narrowToFloat(value);
    }
    setParameterPlain(index, plain);
    return true;
}

}  // namespace kesto
