#include "lv2/turtle/ModguiTurtle.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "lv2/ModguiFiles.h"
#include "lv2/PortLayout.h"
#include "lv2/turtle/TurtleText.h"

namespace ferrowind::lv2 {

namespace {

std::string shortName(const char* name, int limit) {
    if (static_cast<int>(std::strlen(name)) > limit)
        throw std::runtime_error(std::string("'") + name + "' is longer than pedalboard hosts show");
    return turtleString(name);
}

std::string modguiFile(const char* name) { return turtleFileIri(std::string(modgui::kDirectory) + "/" + name); }

}  // namespace

std::string pedalHostProperties() {
    std::ostringstream out;
    out << "    mod:brand " << shortName(modgui::kBrand, modgui::kBrandLimit) << " ;\n"
        << "    mod:label " << shortName(modgui::kLabel, modgui::kLabelLimit) << " ;\n"
        << "    modgui:gui [\n"
        << "        modgui:resourcesDirectory " << turtleFileIri(modgui::kDirectory) << " ;\n"
        << "        modgui:iconTemplate " << modguiFile(modgui::kIconTemplate) << " ;\n"
        << "        modgui:stylesheet " << modguiFile(modgui::kStylesheet) << " ;\n"
        << "        modgui:javascript " << modguiFile(modgui::kScript) << " ;\n"
        << "        modgui:screenshot " << modguiFile(modgui::kScreenshot) << " ;\n"
        << "        modgui:thumbnail " << modguiFile(modgui::kThumbnail) << " ;\n"
        << "        modgui:brand " << turtleString(modgui::kBrand) << " ;\n"
        << "        modgui:label " << turtleString(modgui::kLabel);
    // Without this list the page is sent no output value at all: the face
    // needs every display the engine writes.
    const char* separator = " ;\n        modgui:monitoredOutputs ";
    for (std::int32_t i = 0; i < kParameterCount; ++i) {
        if (!isOutputParameter(i)) continue;
        out << separator << "[ lv2:symbol " << turtleString(publishedParameter(i).id) << " ]";
        separator = " , ";
    }
    out << "\n    ] ;\n";
    return out.str();
}

}  // namespace ferrowind::lv2
