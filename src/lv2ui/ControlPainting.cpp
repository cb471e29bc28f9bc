// The controls: the knobs with their values as the plug-in writes them, the tape selector with the machines' names, the power switch and lamp.
#include <cmath>

#include "lv2ui/Drawing.h"
#include "lv2ui/FaceLayout.h"
#include "lv2ui/Painting.h"

namespace ferrowind::ui {

namespace {

constexpr double kSweep = 270.0 * M_PI / 180.0;  // from minimum to maximum
constexpr double kStart = M_PI / 2.0 + (2.0 * M_PI - kSweep) / 2.0;  // the minimum, lower left
constexpr double kKnobRadius = 21.0;
// From the centre to past the scale's groove and the shadow: all a dial paints.
constexpr double kKnobReach = 32.0;
constexpr double kKnobValueSize = 11.0;
constexpr double kKnobLabelSize = 9.0;
constexpr double kKnobLabelSpacing = 1.6;
// A compact knob's text starts this far right of its dial.
constexpr double kCompactTextGap = 4.0;

// Where a knob's dial turns and how large it is drawn: an upright knob's at
// full size under its name, a compact one's as tall as its place allows, at
// its left.
struct Dial {
    double x, y, scale;
};

Dial dialOf(const KnobSlot& slot) {
    const Rect& r = slot.area;
    if (slot.shape == KnobShape::Upright) return {r.centreX(), r.y + 44.0, 1.0};
    const double reach = r.h / 2.0 - 1.0;
    return {r.x + reach, r.centreY(), reach / kKnobReach};
}

// Where a compact knob's name and value begin.
double compactTextX(const KnobSlot& slot) {
    const Dial dial = dialOf(slot);
    return dial.x + kKnobReach * dial.scale + kCompactTextGap;
}

double knobAngle(const ControlFacts& facts, float value) {
    return kStart + kSweep * static_cast<double>((value - facts.minimum) / (facts.maximum - facts.minimum));
}

void paintLed(cairo_t* cr, double x, double y, double radius, unsigned colour, bool lit) {
    if (lit) {
        cairo_pattern_t* halo = cairo_pattern_create_radial(x, y, radius * 0.5, x, y, radius * 3.0);
        addStop(halo, 0.0, colour, 0.45);
        addStop(halo, 1.0, colour, 0.0);
        cairo_arc(cr, x, y, radius * 3.0, 0.0, 2.0 * M_PI);
        cairo_set_source(cr, halo);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
    }
    cairo_arc(cr, x, y, radius, 0.0, 2.0 * M_PI);
    cairo_pattern_t* lens = cairo_pattern_create_radial(x - radius * 0.35, y - radius * 0.35, 0.0, x, y, radius);
    addStop(lens, 0.0, lit ? 0xfff6e0 : 0x5a4a3e);
    addStop(lens, 0.5, colour, lit ? 1.0 : 0.35);
    addStop(lens, 1.0, lit ? colour : 0x1a1512, lit ? 0.9 : 1.0);
    cairo_set_source(cr, lens);
    cairo_fill(cr);
    cairo_pattern_destroy(lens);
    cairo_arc(cr, x, y, radius, 0.0, 2.0 * M_PI);
    setColour(cr, 0x000000, 0.6);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

}  // namespace

void paintKnobLabel(cairo_t* cr, const FaceText& text, const KnobSlot& slot, const char* name) {
    const Rect& r = slot.area;
    setColour(cr, kEngraving);
    if (slot.shape == KnobShape::Upright) {
        text.draw(cr, name, r.centreX(), r.y + 8.0, kKnobLabelSize, Align::Centre, true, kKnobLabelSpacing);
    } else {
        text.draw(cr, name, compactTextX(slot), r.y + 10.0, kKnobLabelSize, Align::Left, true, kKnobLabelSpacing);
    }
}

void paintKnobValue(cairo_t* cr, const FaceText& text, const KnobSlot& slot, const char* shown) {
    const Rect& r = slot.area;
    setColour(cr, kKnobValueColour);
    const double baseline = r.y + r.h - 2.0;
    if (slot.shape == KnobShape::Upright) {
        text.draw(cr, shown, r.centreX(), baseline, kKnobValueSize, Align::Centre, true);
    } else {
        text.draw(cr, shown, compactTextX(slot), baseline, kKnobValueSize, Align::Left, true);
    }
}

void paintKnobDial(cairo_t* cr, const KnobSlot& slot, const ControlFacts& facts, float value) {
    const Dial dial = dialOf(slot);
    cairo_save(cr);
    // Drawn about its centre at full size, then scaled into its place.
    cairo_translate(cr, dial.x, dial.y);
    cairo_scale(cr, dial.scale, dial.scale);
    const double cx = 0.0, cy = 0.0, radius = kKnobRadius;
    // The scale: a groove from minimum to maximum and the lit arc from the default.
    cairo_set_line_width(cr, 3.0);
    cairo_arc(cr, cx, cy, radius + 6.0, kStart, kStart + kSweep);
    setColour(cr, 0x000000, 0.5);
    cairo_stroke(cr);
    const double zero = knobAngle(facts, facts.defaultValue), now = knobAngle(facts, value);
    if (std::fabs(now - zero) > 1e-3) {
        if (now > zero) {
            cairo_arc(cr, cx, cy, radius + 6.0, zero, now);
        } else {
            cairo_arc(cr, cx, cy, radius + 6.0, now, zero);
        }
        setColour(cr, kAmber);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, cx + std::cos(zero) * (radius + 2.0), cy + std::sin(zero) * (radius + 2.0));
    cairo_line_to(cr, cx + std::cos(zero) * (radius + 10.0), cy + std::sin(zero) * (radius + 10.0));
    setColour(cr, 0xd9d2c3, 0.8);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);

    // The body: shadow, knurled skirt, machined cap.
    cairo_arc(cr, cx + 1.5, cy + 2.5, radius, 0.0, 2.0 * M_PI);
    setColour(cr, 0x000000, 0.5);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius, 0.0, 2.0 * M_PI);
    fillVertical(cr, cy - radius, cy + radius, 0x3d3b38, 0x121110);
    cairo_set_line_width(cr, 1.0);
    for (int k = 0; k < 36; ++k) {
        const double a = now + k * M_PI / 18.0;
        cairo_move_to(cr, cx + std::cos(a) * (radius - 3.0), cy + std::sin(a) * (radius - 3.0));
        cairo_line_to(cr, cx + std::cos(a) * radius, cy + std::sin(a) * radius);
    }
    setColour(cr, 0x000000, 0.6);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, radius - 5.0, 0.0, 2.0 * M_PI);
    cairo_pattern_t* cap = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    addStop(cap, 0.0, 0xdedcd6);
    addStop(cap, 0.55, 0x9a9892);
    addStop(cap, 1.0, 0x5f5d58);
    cairo_set_source(cr, cap);
    cairo_fill(cr);
    cairo_pattern_destroy(cap);
    // The pointer.
    cairo_move_to(cr, cx + std::cos(now) * 5.0, cy + std::sin(now) * 5.0);
    cairo_line_to(cr, cx + std::cos(now) * (radius - 1.0), cy + std::sin(now) * (radius - 1.0));
    setColour(cr, 0x1a1816);
    cairo_set_line_width(cr, 3.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_restore(cr);
}

Rect knobDialRect(const KnobSlot& slot) {
    const Dial dial = dialOf(slot);
    const double reach = kKnobReach * dial.scale;
    return {dial.x - reach, dial.y - reach, 2.0 * reach, 2.0 * reach};
}

Rect knobValueRect(const KnobSlot& slot) {
    const Rect& r = slot.area;
    const double left = slot.shape == KnobShape::Upright ? r.x : compactTextX(slot);
    return {left, r.y + r.h - 2.0 - kKnobValueSize, r.x + r.w - left, kKnobValueSize + 2.0};
}

void paintKnob(cairo_t* cr, const FaceText& text, const FaceState& face, const KnobPlace& knob) {
    const float value = face.*knob.value;
    paintKnobLabel(cr, text, knob.slot, knob.facts->name);
    paintKnobDial(cr, knob.slot, *knob.facts, value);
    char shown[32];
    formatControlValue(*knob.facts, value, shown, sizeof shown);
    paintKnobValue(cr, text, knob.slot, shown);
}

void paintSelector(cairo_t* cr, const FaceText& text, const FaceState& face) {
    const Rect& r = kSelectorRect;
    paintWell(cr, r.x, r.y, r.w, r.h, 6.0, 0x1b1917);
    for (int m = 0; m < kMachineCount; ++m) {
        const Rect row = selectorRow(m);
        const bool chosen = m == face.machine;
        if (chosen) {
            roundedRect(cr, row.x + 3.0, row.y + 3.0, row.w - 6.0, row.h - 6.0, 4.0);
            setColour(cr, 0xffffff, 0.07);
            cairo_fill(cr);
        }
        paintLed(cr, row.x + 16.0, row.centreY(), 4.5, kAmber, chosen);
        setColour(cr, chosen ? 0xfbf1da : 0x948b7e);
        text.draw(cr, kMachineNames[m], row.x + 32.0, row.centreY() + 4.5, 12.5, Align::Left, chosen);
    }
}

void paintPower(cairo_t* cr, const FaceText& text, const FaceState& face) {
    const Rect& r = kPowerRect;
    const bool on = face.power;
    // The lever's tip, round cap and all, stays a few pixels clear of the
    // label above it when up and inside the part when down.
    const double switchX = r.x + kPowerLeverOffset, lampX = switchX + 54.0, cy = r.y + 34.0, lever = 17.0;
    setColour(cr, kSmallEngraving);
    text.draw(cr, "POWER", switchX, r.y + 10.0, kSmallLabelSize, Align::Centre, true, 1.0);
    text.draw(cr, "ON", switchX + 31.0, cy - 8.0, kSmallLabelSize, Align::Centre, true);
    text.draw(cr, "OFF", switchX + 31.0, cy + 16.0, kSmallLabelSize, Align::Centre, true);
    // The bat-handle toggle: a chrome nut and the lever up (on) or down (off).
    cairo_arc(cr, switchX, cy, 12.0, 0.0, 2.0 * M_PI);
    fillVertical(cr, cy - 12.0, cy + 12.0, 0xeceae4, 0x6f6d68);
    cairo_arc(cr, switchX, cy, 7.0, 0.0, 2.0 * M_PI);
    fillVertical(cr, cy - 7.0, cy + 7.0, 0x2a2826, 0x4e4b47);
    const double tipY = on ? cy - lever : cy + lever;
    cairo_move_to(cr, switchX, cy);
    cairo_line_to(cr, switchX, tipY);
    setColour(cr, 0x000000, 0.4);
    cairo_set_line_width(cr, 7.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, switchX, cy);
    cairo_line_to(cr, switchX, tipY);
    cairo_pattern_t* chrome = cairo_pattern_create_linear(switchX - 3.0, 0.0, switchX + 3.0, 0.0);
    addStop(chrome, 0.0, 0x8d8b86);
    addStop(chrome, 0.4, 0xf7f6f2);
    addStop(chrome, 1.0, 0x6c6a66);
    cairo_set_source(cr, chrome);
    cairo_set_line_width(cr, 5.0);
    cairo_stroke(cr);
    cairo_pattern_destroy(chrome);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // The lamp in its bezel.
    cairo_arc(cr, lampX, cy, 11.0, 0.0, 2.0 * M_PI);
    fillVertical(cr, cy - 11.0, cy + 11.0, 0xd8d6d0, 0x5d5b57);
    paintLed(cr, lampX, cy, 7.5, 0xff5a2a, on);
}

}  // namespace ferrowind::ui
