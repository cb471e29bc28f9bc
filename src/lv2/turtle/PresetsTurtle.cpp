#include "lv2/turtle/PresetsTurtle.h"

#include <sstream>
#include <stdexcept>

#include "lv2/PortLayout.h"
#include "lv2/turtle/TurtleText.h"

namespace ferrowind::lv2 {

int presetMachine(const FactoryPreset& preset) {
    const PublishedParameter& tape = publishedParameter(kTape);
    float machine = tape.defaultValue;
    for (const PresetSetting& setting : preset.settings)
        if (std::string(setting.id) == tape.id) machine = setting.value;
    return static_cast<int>(machine + 0.5f);
}

std::string bankUri(int machine) {
    // Named for the machine: "Reel-to-Reel" becomes #bank-reel-to-reel.
    std::string slug;
    for (const char* c = kTapeNames[static_cast<std::size_t>(machine)]; *c != '\0'; ++c) {
        const bool kept = (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9');
        if (*c >= 'A' && *c <= 'Z') {
            slug += static_cast<char>(*c - 'A' + 'a');
        } else if (kept) {
            slug += *c;
        } else if (!slug.empty() && slug.back() != '-') {
            slug += '-';
        }
    }
    return std::string(kPluginUri) + "#bank-" + slug;
}

std::string banksTurtle() {
    std::ostringstream out;
    for (std::size_t m = 0; m < kTapeNames.size(); ++m) {
        out << "\n" << turtleIri(bankUri(static_cast<int>(m))) << "\n"
            << "    a pset:Bank ;\n"
            << "    rdfs:label " << turtleString(kTapeNames[m]) << " .\n";
    }
    return out.str();
}

std::string presetUri(const FactoryPreset& preset) { return std::string(kPluginUri) + "#preset-" + preset.slug; }

namespace {

const kesto::Parameter& checkedParameter(const kesto::Plugin& plugin, const FactoryPreset& preset,
                                         const PresetSetting& setting) {
    for (std::int32_t i = 0; i < plugin.numParameters(); ++i) {
        const kesto::Parameter& p = plugin.parameter(i);
        if (p.id != setting.id) continue;
        const float low = p.minValue < p.maxValue ? p.minValue : p.maxValue;
        const float high = p.minValue < p.maxValue ? p.maxValue : p.minValue;
        if (isOutputParameter(i) || setting.value < low || setting.value > high)
            throw std::runtime_error(std::string("preset ") + preset.slug + " sets " + setting.id + " out of reach");
        return p;
    }
    throw std::runtime_error(std::string("preset ") + preset.slug + " sets unknown parameter " + setting.id);
}

}  // namespace

std::string presetsTurtle(const kesto::Plugin& plugin) {
    std::ostringstream out;
    out << "# Generated at build time from the factory preset table; do not edit.\n"
        << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
    out << banksTurtle();
    for (const FactoryPreset& preset : bundledPresets()) {
        out << "\n" << turtleIri(presetUri(preset)) << "\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo " << turtleIri(kPluginUri) << " ;\n"
            << "    pset:bank " << turtleIri(bankUri(presetMachine(preset))) << " ;\n"
            << "    rdfs:label " << turtleString(preset.label);
        const char* separator = " ;\n    lv2:port ";
        const auto writePort = [&](const std::string& id, float value) {
            out << separator << "[ lv2:symbol " << turtleString(id) << " ; pset:value " << turtleNumber(value)
                << " ]";
            separator = " , ";
        };
        for (const PresetSetting& setting : everySetting(preset)) {
            checkedParameter(plugin, preset, setting);
            writePort(setting.id, setting.value);
        }
        out << " .\n";
    }
    return out.str();
}

}  // namespace ferrowind::lv2
