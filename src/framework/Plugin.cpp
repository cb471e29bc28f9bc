// kesto::Plugin: construction, the base versions of the virtual operations, the
// parameter registry and the host's parameter paths.
#include "framework/Plugin.h"

#include <cmath>
#include <cstring>
#include <string>

#include "framework/ParameterMath.h"
#include "host/HostRequests.h"

namespace kesto {

Plugin::Plugin() = default;

// Members release themselves; each cell goes with its owning pointer.
Plugin::~Plugin() = default;

void Plugin::prepare(std::int32_t, double) {}
void Plugin::reset() {}
void Plugin::parameterChanged(std::int32_t, float) {}
void Plugin::saveExtraState(std::vector<std::uint8_t>&) {}
void Plugin::loadExtraState(const std::uint8_t*, std::uint32_t) {}
void Plugin::stateLoaded(std::uint32_t) {}
bool Plugin::formatParameterValue(std::int32_t, float, std::string&) const { return false; }

std::int32_t Plugin::addParameter(const Parameter& p) {
    // Everything that can throw comes before the first list grows, so a failed
    // registration leaves both lists the same length.
    auto valueCell = std::make_unique<std::atomic<float>>(p.toNormalised(p.defaultValue));
    parameterValues.reserve(parameterValues.size() + 1);
    parameters.push_back(p);
    parameterValues.push_back(std::move(valueCell));
    return numParameters() - 1;
}

void Plugin::setNormalised(std::int32_t index, float value) {
    if (!isParameterIndex(index) || std::isnan(value)) return;
    const float stored = clampUnit(value);
    storeCell(index, stored);
    parameterChanged(index, parameter(index).toPlain(stored));
}

float Plugin::normalisedValue(std::int32_t index) const {
    return isParameterIndex(index) ? cell(index) : 0.0f;
}

void Plugin::setParameterPlain(std::int32_t index, float plain) {
    if (!isParameterIndex(index)) return;
    const float stored = clampUnit(parameter(index).toNormalised(plain));
    if (std::isnan(stored)) return;
    storeCell(index, stored);
    parameterChanged(index, parameter(index).toPlain(stored));
}

std::int32_t Plugin::canBeAutomated(std::int32_t index) const {
    return isParameterIndex(index) && parameter(index).automatable ? 1 : 0;
}

namespace {

// Copies at most capacity - 1 characters and always terminates.
void copyLabel(char* out, std::size_t capacity, const std::string& text) {
    const std::size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

}  // namespace

std::int32_t Plugin::getParameterProperties(std::int32_t index, VstParameterProperties* properties) const {
    if (!isParameterIndex(index) || properties == nullptr) return 0;
    const Parameter& p = parameter(index);
    std::memset(properties, 0, sizeof *properties);
    copyLabel(properties->label, sizeof properties->label, p.name);
    copyLabel(properties->shortLabel, sizeof properties->shortLabel, p.name);
    switch (p.kind) {
        case ParameterKind::Integer:
            properties->flags = kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
            properties->minInteger = truncateToInt32(p.minValue);
            properties->maxInteger = truncateToInt32(p.maxValue);
            properties->stepInteger = 1;
            properties->largeStepInteger = 1;
            break;
        case ParameterKind::Choice:
            // One step per choice in the normalised value the host sends. Hosts
            // such as Ardour take integer min/max as the control's own range yet
            // send its value to setParameter unscaled, so choices say no integers.
            if (p.choices.size() >= 2) {
                const float step = 1.0f / static_cast<float>(p.choices.size() - 1);
                properties->flags = kVstParameterUsesFloatStep;
                properties->stepFloat = step;
                properties->smallStepFloat = step;
                properties->largeStepFloat = step;
            }
            break;
        case ParameterKind::Toggle:
            properties->flags = kVstParameterIsSwitch;
            break;
        case ParameterKind::Continuous:
            break;
    }
    return 1;
}

void Plugin::notifyHost(std::int32_t index, float normalised) const {
    vst::announceParameter(hostCallback, effect, index, normalised);
}

}  // namespace kesto
