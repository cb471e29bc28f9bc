#include "engine/ControlReadings.h"

#include <cmath>

namespace ferrowind {

namespace {

// Plain values closer than this to 0 dB are 0 dB: a thousand times the
// normalised value's resolution there, far below the text's 0.1 dB.
constexpr float kUnityWithin = 1e-5f;  // dB

// The biased step position; truncating it toward zero gives the reading.
float steps(float normalised, float count) { return std::fmaf(normalised, count, 0.0001f); }

}  // namespace

std::int32_t modelReading(float normalised) {
    const float k = steps(normalised, 3.0f);
    if (k >= 2.0f) return 2;
    if (k >= 1.0f) return 1;
    return 0;  // below one step, negative, or not a number
}

bool reelReading(float normalised) { return steps(normalised, 3.0f) >= 2.0f; }

bool powerReading(float normalised) { return steps(normalised, 2.0f) >= 1.0f; }

float shareReading(float normalised) {
    if (std::isnan(normalised) || normalised >= 1.0f) return 1.0f;
    return normalised > 0.0f ? normalised : 0.0f;
}

float characterReading(float normalised, float fallback) {
    if (std::isnan(normalised)) return fallback;
    if (normalised >= 1.0f) return 2.0f;
    return normalised > 0.0f ? normalised * 2.0f : 0.0f;
}

float gainReading(const kesto::Parameter& parameter, float normalised) {
    const float plain = parameter.toPlain(normalised);
    return static_cast<float>(std::pow(10.0, static_cast<double>(plain) / 20.0));
}

float unityGainReading(const kesto::Parameter& parameter, float normalised) {
    if (std::fabs(parameter.toPlain(normalised)) < kUnityWithin) return 1.0f;
    return gainReading(parameter, normalised);
}

}  // namespace ferrowind
