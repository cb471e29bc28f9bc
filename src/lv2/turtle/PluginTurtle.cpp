#include "lv2/turtle/PluginTurtle.h"

#include <sstream>
#include <stdexcept>

#include "lv2/PortLayout.h"
#include "lv2/turtle/PresetsTurtle.h"
#include "lv2/turtle/InterfaceTurtle.h"
#include "lv2/turtle/ModguiTurtle.h"
#include "lv2/turtle/TurtleText.h"

namespace ferrowind::lv2 {

namespace {

constexpr const char* kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix mod: <http://moddevices.com/ns/mod#> .\n"
    "@prefix modgui: <http://moddevices.com/ns/modgui#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n";

std::string unitOf(const PublishedParameter& p) {
    const std::string unit = p.unit;
    if (unit.empty()) return "";
    if (unit == kDecibelUnit) return "units:db";
    if (unit == kPercentUnit) return "units:pc";
    throw std::runtime_error("no LV2 unit for '" + unit + "' of parameter " + p.id);
}

std::string pluginUri() { return turtleIri(kPluginUri); }
std::string groupUri(const char* group) { return turtleIri(std::string(kPluginUri) + "#" + group); }

struct ControlGroupFacts {
    ControlGroup group;
    const char* symbol;
    const char* name;
};
constexpr ControlGroupFacts kControlGroups[] = {
    {ControlGroup::Tape, "tape_controls", "Tape"},
    {ControlGroup::Character, "character_controls", "Character"},
    {ControlGroup::Output, "output_controls", "Output"},
};

const ControlGroupFacts& controlGroup(ControlGroup group) {
    for (const ControlGroupFacts& facts : kControlGroups)
        if (facts.group == group) return facts;
    throw std::runtime_error("a control group without a name");
}

void writeAudioPort(std::ostream& out, std::uint32_t index) {
    const AudioPort& port = kAudioPorts[index];
    const bool left = index == kInputLeft || index == kOutputLeft;
    out << "        a lv2:AudioPort, " << (port.output ? "lv2:OutputPort" : "lv2:InputPort") << " ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << turtleString(port.symbol) << " ;\n"
        << "        lv2:name " << turtleString(port.name) << " ;\n"
        << "        pg:group " << groupUri(port.output ? "out" : "in") << " ;\n"
        << "        lv2:designation " << (left ? "pg:left" : "pg:right") << " ;\n";
}

// A control port's range, and the properties that tell a host how to show its values.
void writeControlValues(std::ostream& out, const PublishedParameter& p) {
    out << "        lv2:default " << turtleNumber(p.defaultValue) << " ;\n"
        << "        lv2:minimum " << turtleNumber(p.minimum) << " ;\n"
        << "        lv2:maximum " << turtleNumber(p.maximum) << " ;\n";
    if (p.kind == PublishedKind::Toggle) out << "        lv2:portProperty lv2:toggled ;\n";
    if (countsWholeNumbers(p.kind)) out << "        lv2:portProperty lv2:integer ;\n";
    if (p.kind == PublishedKind::Choice) {
        out << "        lv2:portProperty lv2:integer, lv2:enumeration ;\n";
        for (std::int32_t k = 0; static_cast<float>(k) <= p.maximum; ++k) {
            out << "        lv2:scalePoint [ rdfs:label " << turtleString(p.choices[k]) << " ; rdf:value "
                << turtleNumber(static_cast<float>(k)) << " ] ;\n";
        }
    }
}

void writeParameterPort(std::ostream& out, std::int32_t index) {
    const PublishedParameter& p = publishedParameter(index);
    out << "        a lv2:ControlPort, " << (p.output ? "lv2:OutputPort" : "lv2:InputPort") << " ;\n"
        << "        lv2:index " << parameterPort(index) << " ;\n"
        << "        lv2:symbol " << turtleString(p.id) << " ;\n"
        << "        lv2:name " << turtleString(p.name) << " ;\n";
    writeControlValues(out, p);
    if (p.designation == Designation::Enable) out << "        lv2:designation lv2:enabled ;\n";
    if (!p.output) {
        const ControlPlacement placement = controlPlacement(p);
        out << "        pg:group " << groupUri(controlGroup(placement.group).symbol) << " ;\n"
            << "        pprops:displayPriority " << placement.displayPriority << " ;\n";
    }
    if (onlyForDrawnFaces(p.kind)) out << "        lv2:portProperty pprops:notOnGUI ;\n";
    const std::string unit = unitOf(p);
    if (!unit.empty()) out << "        units:unit " << unit << " ;\n";
}

void writeLatencyPort(std::ostream& out, const kesto::Plugin& plugin) {
    out << "        a lv2:ControlPort, lv2:OutputPort ;\n"
        << "        lv2:index " << kLatencyPort << " ;\n"
        << "        lv2:symbol \"latency\" ;\n"
        << "        lv2:name \"Latency\" ;\n"
        << "        lv2:designation lv2:latency ;\n"
        << "        lv2:portProperty lv2:reportsLatency, lv2:integer ;\n"
        << "        lv2:minimum 0 ;\n"
        << "        lv2:maximum " << plugin.initialDelay << " ;\n"
        << "        units:unit units:frame ;\n";
}

// Optional, so that a host without atom ports or without urid:map still runs the plug-in.
void writeTimePort(std::ostream& out) {
    out << "        a atom:AtomPort, lv2:InputPort ;\n"
        << "        lv2:index " << kTimePort << " ;\n"
        << "        lv2:symbol \"time\" ;\n"
        << "        lv2:name \"Time\" ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports time:Position ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n";
}

}  // namespace

std::string manifestTurtle(const BundleFacts& facts) {
    std::ostringstream out;
    out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
    if (!facts.interfaceBinary.empty()) out << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n";
    out << "\n"
        << pluginUri() << "\n"
        << "    a lv2:Plugin ;\n"
        << "    lv2:binary " << turtleFileIri(facts.binary) << " ;\n"
        << "    rdfs:seeAlso " << turtleFileIri(kDescriptionFile) << " .\n";
    // The banks here too, so that a host can group the presets before it loads any.
    out << banksTurtle();
    for (const FactoryPreset& preset : bundledPresets()) {
        out << "\n" << turtleIri(presetUri(preset)) << "\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo " << pluginUri() << " ;\n"
            << "    pset:bank " << turtleIri(bankUri(presetMachine(preset))) << " ;\n"
            << "    rdfs:seeAlso " << turtleFileIri(kPresetsFile) << " .\n";
    }
    if (!facts.interfaceBinary.empty()) out << interfaceManifestTurtle(facts.interfaceBinary);
    return out.str();
}

std::string pluginTurtle(const kesto::Plugin& plugin, const BundleFacts& facts) {
    if (plugin.numParameters() != kParameterCount || plugin.numInputs != 2 || plugin.numOutputs != 2)
        throw std::runtime_error("the plug-in does not have the ports the LV2 boundary expects");

    std::ostringstream out;
    out << "# Generated at build time from the plug-in's parameter registry; do not edit.\n"
        << kPrefixes << "\n"
        << groupUri("in") << "\n    a pg:StereoGroup, pg:InputGroup ;\n"
        << "    lv2:symbol \"in\" ;\n    lv2:name \"Input\" .\n\n"
        << groupUri("out") << "\n    a pg:StereoGroup, pg:OutputGroup ;\n"
        << "    lv2:symbol \"out\" ;\n    lv2:name \"Output\" ;\n"
        << "    pg:source " << groupUri("in") << " .\n\n";
    for (const ControlGroupFacts& group : kControlGroups) {
        out << groupUri(group.symbol) << "\n    a pg:Group ;\n"
            << "    lv2:symbol " << turtleString(group.symbol) << " ;\n    lv2:name " << turtleString(group.name)
            << " .\n\n";
    }
    out
        << pluginUri() << "\n"
        << "    a lv2:Plugin, lv2:SimulatorPlugin, doap:Project ;\n"
        << "    doap:name " << turtleString(plugin.effectName) << " ;\n"
        << "    doap:maintainer [ foaf:name " << turtleString(plugin.vendorName) << " ] ;\n"
        << "    rdfs:comment \"Tape machine emulation: three machines, drive and volume in dB, "
           "a dry/wet mix whose dry path is delayed by the latency, the tape's hiss and its wow and flutter, a power switch, and the machine's meters, reels and counter "
           "as output ports.\" ;\n"
        << "    lv2:minorVersion " << facts.minorVersion << " ;\n"
        << "    lv2:microVersion " << facts.microVersion << " ;\n"
        << pedalHostProperties()
        << "    lv2:optionalFeature lv2:hardRTCapable, urid:map, opts:options ;\n"
        << "    opts:supportedOption bufsz:maxBlockLength, bufsz:nominalBlockLength ;\n";

    const auto port = [&out](const char* separator, auto write) {
        out << separator << "[\n";
        write();
        out << "    ]";
    };
    // In port index order, which is not parameter order (PortLayout.h).
    for (std::uint32_t i = 0; i < kPortCount; ++i) {
        const char* separator = i == 0 ? "    lv2:port " : " , ";
        const std::int32_t parameter = parameterAtPort(i);
        if (i < kFirstParameterPort) {
            port(separator, [&] { writeAudioPort(out, i); });
        } else if (parameter >= 0) {
            port(separator, [&] { writeParameterPort(out, parameter); });
        } else if (i == kLatencyPort) {
            port(separator, [&] { writeLatencyPort(out, plugin); });
        } else {
            port(separator, [&] { writeTimePort(out); });
        }
    }
    out << " .\n";
    return out.str();
}

}  // namespace ferrowind::lv2
