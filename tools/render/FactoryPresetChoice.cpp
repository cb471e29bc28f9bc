#include "FactoryPresetChoice.h"

#include "NameMatching.h"
#include "RenderError.h"
#include "engine/PublishedParameters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using ferrowind::lv2::FactoryPreset;
using ferrowind::lv2::PresetSetting;

std::vector<std::string> presetNames() {
    std::vector<std::string> names;
    for (const FactoryPreset& preset : ferrowind::lv2::bundledPresets()) names.push_back(preset.label);
    return names;
}

std::string quotedList(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "'" : ", '") + name + "'";
    return text;
}

// The value as --set takes it: a machine by its name, a number as it is.
std::string settingText(const PresetSetting& setting) {
    for (const ferrowind::PublishedParameter& p : ferrowind::kPublishedParameters) {
        if (std::strcmp(p.id, setting.id) == 0 && p.choices != nullptr) return p.choices[static_cast<int>(setting.value)];
    }
    // The fewest digits that read back as the same float: -0.3, not -0.300000012.
    char number[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(number, sizeof number, "%.*g", digits, static_cast<double>(setting.value));
        if (std::strtof(number, nullptr) == setting.value) break;
    }
    return number;
}

}  // namespace

const FactoryPreset& findFactoryPreset(const std::string& typed) {
    const std::vector<std::string> names = presetNames();
    const std::vector<std::size_t> meant = namesStartingWith(names, typed);
    if (meant.size() == 1) return ferrowind::lv2::bundledPresets()[meant.front()];
    if (meant.empty()) {
        throw RenderError(ExitCode::usage, "no factory preset '" + typed + "'; the presets are: " + quotedList(names) +
                                               " (--list-presets shows their settings)");
    }
    std::vector<std::string> candidates;
    for (const std::size_t k : meant) candidates.push_back(names[k]);
    throw RenderError(ExitCode::usage, "'" + typed + "' could be any of the presets " + quotedList(candidates) +
                                           "; give more of the name");
}

std::string factoryPresetListing() {
    std::size_t width = 0;
    for (const FactoryPreset& preset : ferrowind::lv2::bundledPresets()) width = std::max(width, std::strlen(preset.label));
    std::string text;
    for (const FactoryPreset& preset : ferrowind::lv2::bundledPresets()) {
        text += preset.label + std::string(width + 2 - std::strlen(preset.label), ' ');
        const char* separator = "";
        for (const PresetSetting& setting : ferrowind::lv2::everySetting(preset)) {
            text += separator + std::string(setting.id) + "=" + settingText(setting);
            separator = " ";
        }
        text += '\n';
    }
    return text;
}

void applyFactoryPreset(PluginControls& controls, const FactoryPreset& preset) {
    for (const PresetSetting& setting : ferrowind::lv2::everySetting(preset)) {
        if (controls.find(setting.id) == nullptr) {
            throw RenderError(ExitCode::plugin, std::string("the factory presets are Ferro Wind's, and this plug-in "
                                                            "has no control '") + setting.id + "'");
        }
        controls.set(std::string(setting.id) + "=" + settingText(setting));
    }
}
