#include "modgui/PedalPage.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "lv2/ModguiFiles.h"
#include "lv2ui/Painting.h"
#include "modgui/PedalLayout.h"
#include "modgui/PedalPictures.h"

namespace ferrowind::modgui {

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path);
}

void fill(std::string& text, const std::string& name, const std::string& value) {
    const std::string key = "@" + name + "@";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) throw std::runtime_error("the template has no " + key);
    text.replace(at, key.size(), value);
}

// A rule placing the element of class name (without its suffix) on box.
std::string placed(const std::string& name, const Box& box, const std::string& more = "") {
    std::ostringstream rule;
    rule << "." << name << "{{{cns}}} {\n"
         << "    left: " << box.x << "px;\n    top: " << box.y << "px;\n"
         << "    width: " << box.w << "px;\n    height: " << box.h << "px;\n"
         << more << "}\n";
    return rule.str();
}

std::string picture(const std::string& file) { return "    background-image: url(/resources/" + file + "{{{ns}}});\n"; }

std::string position(int x, int y) {
    return "    background-position: " + std::to_string(-x) + "px " + std::to_string(-y) + "px;\n";
}

// The selector's row m inside the selector.
Box optionBox(int m) {
    const Box selector = pedalBox(ui::kSelectorRect), row = pedalBox(ui::selectorRow(m));
    return {0, row.y - selector.y, row.w, row.h};
}

int selectorCellWidth() {
    int width = 0;
    for (int m = 0; m < ui::kMachineCount; ++m) width = std::max(width, pedalBox(ui::selectorRow(m)).w);
    return width;
}

int defaultMachine() { return static_cast<int>(publishedParameter(kTape).defaultValue); }

// Until the script has heard the ports, each picture shows the defaults.
std::string stylesheetRules() {
    std::ostringstream css;
    for (int side = 0; side < 2; ++side) {
        const char* which = side == 0 ? "left" : "right";
        const Box half = pedalBox(reelHalf(side));
        css << placed(std::string("ferrowind-hub-") + which, half,
                      picture(kHubPictures[side]) + position(0, defaultMachine() * half.h))
            << placed(std::string("ferrowind-meter-") + which, pedalBox(ui::meterBarRect(side)),
                      picture(kMeterPictures[side]));
    }
    for (int k = 0; k < kCounterDigitCount; ++k)
        css << placed("ferrowind-digit-" + std::to_string(k), pedalBox(ui::counterWheelRect(k)), picture(kDigitPicture));
    css << placed("ferrowind-selector", pedalBox(ui::kSelectorRect));
    const int cell = selectorCellWidth();
    for (int m = 0; m < ui::kMachineCount; ++m) {
        const std::string name = "ferrowind-option-" + std::to_string(m);
        css << placed(name, optionBox(m), picture(kSelectorPicture) + position(2 * m * cell, 0));
        css << "." << name << "{{{cns}}}[data-lit] {\n" << position((2 * m + 1) * cell, 0) << "}\n";
    }
    for (const Knob& knob : pedalKnobs()) {
        const std::string id = publishedParameter(knob.index).id;
        // A compact knob's value reads from its left edge, beside the dial.
        const std::string align = knob.slot.shape == ui::KnobShape::Compact ? "    text-align: left;\n" : "";
        css << placed("ferrowind-knob-" + id, squareBox(ui::knobDialRect(knob.slot)), picture(knobPicture(id.c_str())))
            << placed("ferrowind-value-" + id, pedalBox(ui::knobValueRect(knob.slot)), align);
    }
    const Box plate = pedalBox(ui::kPlateRect);
    css << placed("ferrowind-plate", plate, picture(kPlatePicture) + position(0, defaultMachine() * plate.h));
    const Box power = pedalBox(ui::kPowerRect);
    css << placed("ferrowind-light", power, picture(kPowerPicture))
        << ".ferrowind-light{{{cns}}}.on {\n" << position(power.w, 0) << "}\n"
        << placed("ferrowind-footswitch", power);
    return css.str();
}

std::string digitElements() {
    std::ostringstream html;
    // The wheels left to right: hundreds, tens, units.
    for (int k = 0; k < kCounterDigitCount; ++k) {
        html << "    <div class=\"ferrowind-digit-" << k << "{{{cns}}}\" data-ferrowind=\""
             << publishedParameter(kCounterUnits + kCounterDigitCount - 1 - k).id << "\"></div>\n";
    }
    return html.str();
}

std::string optionElements() {
    std::ostringstream html;
    for (int m = 0; m < ui::kMachineCount; ++m) {
        html << "        <div class=\"ferrowind-option-" << m << "{{{cns}}}\" mod-role=\"enumeration-option\" "
             << "mod-port-value=\"" << m << "\" title=\"" << ui::kMachineNames[m] << "\""
             << (m == defaultMachine() ? " data-lit" : "") << "></div>\n";
    }
    return html.str();
}

std::string knobElements() {
    std::ostringstream html;
    for (const Knob& knob : pedalKnobs()) {
        const PublishedParameter& p = publishedParameter(knob.index);
        html << "    <div class=\"ferrowind-knob{{{cns}}} ferrowind-knob-" << p.id << "{{{cns}}}\" "
             << "mod-role=\"input-control-port\" mod-port-symbol=\"" << p.id << "\" title=\"" << p.name << "\"></div>\n"
             << "    <div class=\"ferrowind-value{{{cns}}} ferrowind-value-" << p.id << "{{{cns}}}\" "
             << "mod-role=\"input-control-value\" mod-port-symbol=\"" << p.id << "\"></div>\n";
    }
    return html.str();
}

std::string quoted(const char* text) { return std::string("'") + text + "'"; }

std::string scriptLayout() {
    const Box hubs[2] = {pedalBox(reelHalf(0)), pedalBox(reelHalf(1))};
    const Box meters[2] = {pedalBox(ui::meterBarRect(0)), pedalBox(ui::meterBarRect(1))};
    std::ostringstream js;
    js << "{\n"
       << "        tape: " << quoted(publishedParameter(kTape).id) << ",\n"
       << "        machines: " << ui::kMachineCount << ",\n"
       << "        defaultMachine: " << static_cast<int>(publishedParameter(kTape).defaultValue) << ",\n"
       << "        hubs: [" << quoted(publishedParameter(kHubLeft).id) << ", "
       << quoted(publishedParameter(kHubRight).id) << "],\n"
       << "        plateHeight: " << pedalBox(ui::kPlateRect).h << ",\n"
       << "        hubFramesPerLook: " << kHubFramesPerLook << ",\n"
       << "        lastHubFrame: " << kLastHubFrame << ",\n"
       << "        hubWidth: [" << hubs[0].w << ", " << hubs[1].w << "],\n"
       << "        hubHeight: [" << hubs[0].h << ", " << hubs[1].h << "],\n"
       << "        meters: [" << quoted(publishedParameter(kLevelLeft).id) << ", "
       << quoted(publishedParameter(kLevelRight).id) << "],\n"
       << "        meterBottom: " << kMeterBottom << ",\n"
       << "        meterSilent: " << kMeterSilentReading << ",\n"
       << "        meterFrames: " << kMeterFrames << ",\n"
       << "        meterWidth: [" << meters[0].w << ", " << meters[1].w << "],\n"
       << "        digits: [" << quoted(publishedParameter(kCounterUnits).id) << ", "
       << quoted(publishedParameter(kCounterTens).id) << ", " << quoted(publishedParameter(kCounterHundreds).id)
       << "],\n"
       << "        digitWidth: " << pedalBox(ui::counterWheelRect(0)).w << "\n"
       << "    }";
    return js.str();
}

}  // namespace

void writePage(const std::string& templateDir, const std::string& dir) {
    std::string icon = readFile(templateDir + "/icon.html.in");
    fill(icon, "DIGITS", digitElements());
    fill(icon, "TAPE", publishedParameter(kTape).id);
    fill(icon, "OPTIONS", optionElements());
    fill(icon, "KNOBS", knobElements());
    writeFile(dir + "/" + lv2::modgui::kIconTemplate, icon);

    std::string css = readFile(templateDir + "/stylesheet.css.in");
    fill(css, "WIDTH", std::to_string(kPedalWidth));
    fill(css, "HEIGHT", std::to_string(kPedalHeight));
    fill(css, "CORNER", std::to_string(kPedalCornerRadius));
    fill(css, "VALUE_SIZE", std::to_string(static_cast<int>(pedalBox(ui::knobValueRect(ui::knobSlot(kDrive))).h - 2)));
    fill(css, "JACKS_TOP", std::to_string(pedalBox(ui::kReelsRect).y + 8));
    fill(css, "RULES", stylesheetRules());
    writeFile(dir + "/" + lv2::modgui::kStylesheet, css);

    std::string js = readFile(templateDir + "/script.js.in");
    fill(js, "LAYOUT", scriptLayout());
    writeFile(dir + "/" + lv2::modgui::kScript, js);
}

}  // namespace ferrowind::modgui
