#include "lv2/turtle/InterfaceTurtle.h"

#include <sstream>

#include "lv2/PortLayout.h"
#include "lv2/turtle/TurtleText.h"

namespace ferrowind::lv2 {

std::string interfaceManifestTurtle(const std::string& binary) {
    std::ostringstream out;
    out << "\n" << turtleIri(kPluginUri) << "\n"
        << "    ui:ui " << turtleIri(kInterfaceUri) << " ;\n"
        // Loaded with the plug-in, so that hosts see which ports the interface draws.
        << "    rdfs:seeAlso " << turtleFileIri(kInterfaceFile) << " .\n"
        << "\n" << turtleIri(kInterfaceUri) << "\n"
        << "    a ui:X11UI ;\n"
        << "    ui:binary " << turtleFileIri(binary) << " ;\n"
        << "    rdfs:seeAlso " << turtleFileIri(kInterfaceFile) << " .\n";
    return out.str();
}

std::string interfaceTurtle() {
    std::ostringstream out;
    out << "# Generated at build time from the plug-in's published parameters; do not edit.\n"
        << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
        << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
        << "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n"
        << turtleIri(kInterfaceUri) << "\n"
        << "    a ui:X11UI ;\n"
        // It pumps its own X11 events, so it needs the host to call idle.
        << "    lv2:requiredFeature ui:idleInterface ;\n"
        << "    lv2:optionalFeature ui:parent, ui:resize, opts:options, urid:map ;\n"
        << "    lv2:extensionData ui:idleInterface, ui:showInterface ;\n"
        << "    opts:supportedOption ui:scaleFactor, ui:updateRate";
    for (const PublishedParameter& p : kPublishedParameters) {
        if (!p.output) continue;
        out << " ;\n    ui:portNotification [\n"
            << "        ui:plugin " << turtleIri(kPluginUri) << " ;\n"
            << "        lv2:symbol " << turtleString(p.id) << " ;\n"
            << "        ui:protocol ui:floatProtocol\n"
            << "    ]";
    }
    out << " .\n";
    return out.str();
}

}  // namespace ferrowind::lv2
