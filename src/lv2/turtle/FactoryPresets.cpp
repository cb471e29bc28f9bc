#include "lv2/turtle/FactoryPresets.h"

#include <sstream>
#include <stdexcept>

#include "lv2/PortLayout.h"
#include "lv2/turtle/TurtleText.h"

namespace ferrowind::lv2 {

const std::vector<FactoryPreset>& factoryPresets() {
    static const std::vector<FactoryPreset> presets = {
        {"cassette-lofi", "Cassette: Lo-Fi Wobble", {{"tape", 0}, {"drive", 9}, {"volume", -4}, {"power", 1}}},
        {"cassette-warm", "Cassette: Gentle Warmth", {{"tape", 0}, {"drive", 0}, {"volume", 0}, {"power", 1}}},
        {"reference-glue", "Reference Deck: Mix Glue", {{"tape", 1}, {"drive", 3}, {"volume", -1}, {"power", 1}}},
        {"reference-hot", "Reference Deck: Hot Saturation", {{"tape", 1}, {"drive", 12}, {"volume", -6}, {"power", 1}}},
        {"reel-bus", "Reel-to-Reel: Bus Polish", {{"tape", 2}, {"drive", 4}, {"volume", -2}, {"power", 1}}},
        {"reel-drive", "Reel-to-Reel: Driven Tape", {{"tape", 2}, {"drive", 15}, {"volume", -8}, {"power", 1}}},
    };
    return presets;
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

bool namesSetting(const FactoryPreset& preset, const std::string& id) {
    for (const PresetSetting& setting : preset.settings)
        if (setting.id == id) return true;
    return false;
}

}  // namespace

std::string presetsTurtle(const kesto::Plugin& plugin) {
    std::ostringstream out;
    out << "# Generated at build time from the factory preset table; do not edit.\n"
        << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
    for (const FactoryPreset& preset : factoryPresets()) {
        out << "\n" << turtleIri(presetUri(preset)) << "\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo " << turtleIri(kPluginUri) << " ;\n"
            << "    rdfs:label " << turtleString(preset.label);
        const char* separator = " ;\n    lv2:port ";
        const auto writePort = [&](const std::string& id, float value) {
            out << separator << "[ lv2:symbol " << turtleString(id) << " ; pset:value " << turtleNumber(value)
                << " ]";
            separator = " , ";
        };
        for (const PresetSetting& setting : preset.settings) {
            checkedParameter(plugin, preset, setting);
            writePort(setting.id, setting.value);
        }
        // A control the preset leaves out is written at its default, so that a
        // preset sets every control (a mix left at 30 % would otherwise stay).
        for (std::int32_t i = 0; i < plugin.numParameters(); ++i) {
            const kesto::Parameter& p = plugin.parameter(i);
            if (isOutputParameter(i) || namesSetting(preset, p.id)) continue;
            writePort(p.id, p.defaultValue);
        }
        out << " .\n";
    }
    return out.str();
}

}  // namespace ferrowind::lv2
