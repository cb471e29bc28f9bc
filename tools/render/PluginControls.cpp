#include "PluginControls.h"

#include "RenderError.h"
#include "DisplayParameters.h"
#include "NameMatching.h"
#include "StateChunkIds.h"
#include "ValueText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Longer lists are ranges in steps, not choices a user picks from by name.
constexpr std::int32_t kMostChoices = 64;

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) { return lowerCase(a) == lowerCase(b); }

std::string joined(const std::vector<std::string>& texts, const char* separator) {
    std::string result;
    for (const auto& text : texts) result += (result.empty() ? "" : separator) + text;
    return result;
}

struct ShownNumber {
    double value;
    double rounding;  // half the last digit shown
};

// The number a display text begins with ("+18.0 dB" reads 18, give or take 0.05).
std::optional<ShownNumber> leadingNumber(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    if (end == start || !std::isfinite(value)) return std::nullopt;
    const std::string digits(start, static_cast<std::size_t>(end - start));
    const auto point = digits.find('.');
    const auto decimals = point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
    return ShownNumber{value, 0.5 * std::pow(10.0, -decimals) * (1.0 + 1e-9)};
}

// Many hosts show a dry/wet share as 0 .. 1, where 0.5 is half; in percent it
// is almost nothing. A unit typed with the number says percent was meant.
std::optional<std::string> fractionOfPercentNote(const ParameterInfo& parameter, const std::string& value,
                                                 const std::string& number) {
    if (parameter.unit != "%" || value.find('%') != std::string::npos) return std::nullopt;
    const double asked = std::strtod(number.c_str(), nullptr);
    if (!(asked > 0.0 && asked <= 1.0)) return std::nullopt;
    char meant[32];
    std::snprintf(meant, sizeof meant, "%g", asked * 100.0);
    return parameter.id + "=" + value + " sets " + number + " %: " + parameter.id + " is in percent, so " +
           parameter.id + "=" + meant + " is what a host's " + number + " means";
}

bool anyReadsAsNumber(const std::vector<std::string>& texts) {
    for (const auto& text : texts)
        if (numberText(text, "")) return true;
    return false;
}

}  // namespace

PluginControls::PluginControls(vsthost::Effect& effect) : effect_(effect) {
    const std::int32_t count = effect.numParams();
    std::optional<std::vector<std::string>> ids;
    if ((effect.record().flags & effFlagsProgramChunks) != 0) ids = parameterIdsFromChunk(effect.getChunk(), count);

    for (std::int32_t index = 0; index < count; ++index) {
        ParameterInfo info;
        info.index = index;
        info.name = effect.parameterName(index);
        info.unit = effect.parameterLabel(index);
        info.id = ids ? (*ids)[static_cast<std::size_t>(index)] : lowerCase(info.name);
        info.display = ids && isDisplayParameterId(info.id);
        info.choices = choicesOf(index);
        parameters_.push_back(std::move(info));
    }
}

const ParameterInfo* PluginControls::find(const std::string& id) const {
    for (const auto& parameter : parameters_)
        if (parameter.id == id) return &parameter;
    for (const auto& parameter : parameters_)
        if (equalIgnoringCase(parameter.id, id)) return &parameter;
    return nullptr;
}

std::optional<std::string> PluginControls::set(const std::string& assignment) {
    const auto equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0) {
        throw RenderError(ExitCode::usage, "--set needs ID=VALUE, e.g. --set drive=+6; got '" + assignment + "'");
    }
    const std::string id = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    const ParameterInfo* parameter = find(id);
    if (parameter == nullptr) {
        const auto nearest = nearestName(settingIdList(), id);
        const std::string guess = nearest ? " (did you mean " + *nearest + "?)" : "";
        throw RenderError(ExitCode::usage, "no parameter '" + id + "'" + guess + "; the settings are: " +
                                               settingIds() + " (--list shows their values)");
    }
    if (parameter->display) {
        throw RenderError(ExitCode::usage, parameter->id + " (" + parameter->name +
                                               ") is a display that the plug-in writes while it plays; it cannot "
                                               "be set. The settings are: " + settingIds());
    }
    if (parameter->choices.empty()) return setNumber(*parameter, value);
    setChoice(*parameter, value);
    return std::nullopt;
}

// A choice is named by its text, ignoring case, or by its step number; the
// plug-in gets its own choice text, or the step's value where its text entry
// takes no words (a switch reads "Off" and "On" but is set by number). Step
// numbers are not offered when the choices are numbers themselves.
void PluginControls::setChoice(const ParameterInfo& parameter, const std::string& value) {
    const auto& choices = parameter.choices;
    std::optional<std::size_t> step;
    for (std::size_t k = 0; k < choices.size() && !step; ++k)
        if (equalIgnoringCase(choices[k], value)) step = k;
    const bool numbered = !anyReadsAsNumber(choices);
    if (const auto number = stepNumber(value); !step && numbered && number && *number < choices.size()) step = number;
    // Choices in words may be named by the start of their text or of any word in it.
    if (!step && numbered) {
        const auto meant = namesStartingWith(choices, value);
        if (meant.size() == 1) step = meant.front();
        if (meant.size() > 1) {
            std::vector<std::string> candidates;
            for (const std::size_t k : meant) candidates.push_back(choices[k]);
            throw RenderError(ExitCode::usage, "'" + value + "' could be any of: " + joined(candidates, ", ") +
                                                   "; give more of the name (" + parameter.id + " is one of: " +
                                                   joined(choices, ", ") + ")");
        }
    }
    if (!step) {
        const std::string numbers = numbered ? " (or their numbers 0 to " + std::to_string(choices.size() - 1) + ")"
                                             : "";
        throw RenderError(ExitCode::usage, "'" + value + "' is not a choice of " + parameter.id +
                                               "; choose one of: " + joined(choices, ", ") + numbers);
    }
    if (effect_.stringToParameter(parameter.index, choices[*step])) return;
    effect_.setParameter(parameter.index, static_cast<float>(*step) / static_cast<float>(choices.size() - 1));
}

std::optional<std::string> PluginControls::setNumber(const ParameterInfo& parameter, const std::string& value) {
    const auto number = numberText(value, parameter.unit);
    if (number && effect_.stringToParameter(parameter.index, *number)) {
        if (auto note = fractionOfPercentNote(parameter, value, *number)) return note;
        return clampWarning(parameter, value, *number);
    }
    const std::string unit = parameter.unit.empty() ? "" : " (the unit " + parameter.unit + " may follow)";
    throw RenderError(ExitCode::usage, "'" + value + "' is not a value of " + parameter.id +
                                           "; give a number in the range " + displayAt(parameter.index, 0.0f) +
                                           " .. " + displayAt(parameter.index, 1.0f) + unit + ", e.g. --set " +
                                           parameter.id + "=0");
}

// A value was clamped when the parameter sits at an end of its range and its
// display differs from the number asked for by more than the display's own rounding.
std::optional<std::string> PluginControls::clampWarning(const ParameterInfo& parameter, const std::string& value,
                                                        const std::string& number) {
    const float normalised = effect_.getParameter(parameter.index);
    if (normalised > 0.0f && normalised < 1.0f) return std::nullopt;
    const double asked = std::strtod(number.c_str(), nullptr);
    const std::string shown = effect_.parameterDisplay(parameter.index);
    const auto shownNumber = leadingNumber(shown);
    if (!shownNumber) return std::nullopt;
    if (std::isfinite(asked) && std::fabs(asked - shownNumber->value) <= shownNumber->rounding) return std::nullopt;
    return parameter.id + "=" + value + " is beyond the range " + displayAt(parameter.index, 0.0f) + " .. " +
           displayAt(parameter.index, 1.0f) + "; " + shown + " is used";
}

std::string PluginControls::listing() {
    std::size_t idWidth = 2, nameWidth = 4, unitWidth = 4, valueWidth = 5;
    std::vector<std::string> values;
    for (const auto& parameter : parameters_) {
        values.push_back(effect_.parameterDisplay(parameter.index));
        idWidth = std::max(idWidth, parameter.id.size());
        nameWidth = std::max(nameWidth, parameter.name.size());
        unitWidth = std::max(unitWidth, parameter.unit.size());
        valueWidth = std::max(valueWidth, values.back().size());
    }
    const auto column = [](const std::string& text, std::size_t width) {
        return text + std::string(width + 2 - std::min(width, text.size()), ' ');
    };

    std::ostringstream out;
    out << column("ID", idWidth) << column("NAME", nameWidth) << column("UNIT", unitWidth)
        << column("VALUE", valueWidth) << "RANGE OR CHOICES\n";
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        const auto& parameter = parameters_[i];
        const std::string range = parameter.display ? "display, written by the plug-in"
                                  : parameter.choices.empty()
                                      ? displayAt(parameter.index, 0.0f) + " .. " + displayAt(parameter.index, 1.0f)
                                      : joined(parameter.choices, " | ");
        out << column(parameter.id, idWidth) << column(parameter.name, nameWidth)
            << column(parameter.unit, unitWidth) << column(values[i], valueWidth) << range << '\n';
    }
    return out.str();
}

std::vector<std::string> PluginControls::choicesOf(std::int32_t index) {
    VstParameterProperties properties{};
    if (!effect_.parameterProperties(index, properties)) return {};
    std::int32_t first = 0, last = 1;
    if ((properties.flags & kVstParameterUsesIntegerMinMax) != 0) {
        first = properties.minInteger;
        last = properties.maxInteger;
    } else if ((properties.flags & kVstParameterUsesFloatStep) != 0) {
        // Whole steps across the normalised range, one per choice.
        const float steps = properties.stepFloat > 0.0f ? 1.0f / properties.stepFloat : 0.0f;
        if (!(steps >= 1.0f && steps < static_cast<float>(kMostChoices))) return {};
        if (std::fabs(steps - std::round(steps)) > 1e-3f) return {};
        last = static_cast<std::int32_t>(std::lround(steps));
    } else if ((properties.flags & kVstParameterIsSwitch) == 0) {
        return {};
    }
    if (last <= first || last - first >= kMostChoices) return {};

    std::vector<std::string> choices;
    for (std::int32_t step = 0; step <= last - first; ++step)
        choices.push_back(displayAt(index, static_cast<float>(step) / static_cast<float>(last - first)));
    return choices;
}

// Asks for the text of a value and puts the parameter back exactly as it was.
std::string PluginControls::displayAt(std::int32_t index, float normalised) {
    const float saved = effect_.getParameter(index);
    effect_.setParameter(index, normalised);
    std::string text = effect_.parameterDisplay(index);
    effect_.setParameter(index, saved);
    return text;
}

std::vector<std::string> PluginControls::settingIdList() const {
    std::vector<std::string> ids;
    for (const auto& parameter : parameters_)
        if (!parameter.display) ids.push_back(parameter.id);
    return ids;
}

std::string PluginControls::settingIds() const { return joined(settingIdList(), ", "); }
