#include "lv2ui/Playing.h"

#include <algorithm>

namespace ferrowind::ui {

namespace {

const KnobPlace* knobAt(double x, double y) {
    for (const KnobPlace& knob : kKnobPlaces)
        if (knob.slot.area.contains(x, y)) return &knob;
    return nullptr;
}

const KnobPlace& knobOf(const ControlFacts& facts) {
    for (const KnobPlace& knob : kKnobPlaces)
        if (knob.facts == &facts) return knob;
    return kKnobPlaces[0];
}

float& knobValue(FaceState& face, const ControlFacts& facts) { return face.*knobOf(facts).value; }

}  // namespace

unsigned Playing::setKnob(const ControlFacts& facts, float value) {
    value = std::min(std::max(value, facts.minimum), facts.maximum);
    float& current = knobValue(face, facts);
    if (value == current) return 0;
    current = value;
    out.write(facts.port, value);
    return knobOf(facts).part;
}

unsigned Playing::selectMachine(int machine) {
    machine = std::min(std::max(machine, 0), kMachineCount - 1);
    if (machine == face.machine) return 0;
    face.machine = machine;
    out.write(kTapeFacts.port, static_cast<float>(machine));
    return kAllParts;
}

unsigned Playing::press(double x, double y, Button button, bool shift, std::int64_t timeMs) {
    const double step = shift ? kWheelStep / 10.0 : kWheelStep;
    if (const KnobPlace* knob = knobAt(x, y)) {
        const float value = knobValue(face, *knob->facts);
        switch (button) {
            case Button::WheelUp: return setKnob(*knob->facts, value + static_cast<float>(step));
            case Button::WheelDown: return setKnob(*knob->facts, value - static_cast<float>(step));
            case Button::Primary: {
                const bool doubleClick = lastClicked == knob->facts && timeMs - lastClickMs <= kDoubleClickMs;
                lastClicked = doubleClick ? nullptr : knob->facts;
                lastClickMs = timeMs;
                if (doubleClick) return setKnob(*knob->facts, knob->facts->defaultValue);
                dragging = knob->facts;
                dragY = y;
                return 0;
            }
            case Button::Other: return 0;
        }
    }
    lastClicked = nullptr;
    if (kSelectorRect.contains(x, y)) {
        switch (button) {
            case Button::WheelUp: return selectMachine(face.machine - 1);
            case Button::WheelDown: return selectMachine(face.machine + 1);
            case Button::Primary:
                for (int m = 0; m < kMachineCount; ++m)
                    if (selectorRow(m).contains(x, y)) return selectMachine(m);
                return 0;
            case Button::Other: return 0;
        }
    }
    if (button == Button::Primary && kPowerRect.contains(x, y)) {
        face.power = !face.power;
        out.write(kPowerFacts.port, face.power ? 1.0f : 0.0f);
        return kPowerPart | kMetersPart;
    }
    return 0;
}

unsigned Playing::motion(double, double y, bool shift) {
    if (dragging == nullptr) return 0;
    const double range = static_cast<double>(dragging->maximum - dragging->minimum);
    const double travel = kDragTravel * (shift ? kFineFactor : 1.0);
    const double change = (dragY - y) / travel * range;
    dragY = y;
    return setKnob(*dragging, knobValue(face, *dragging) + static_cast<float>(change));
}

}  // namespace ferrowind::ui
