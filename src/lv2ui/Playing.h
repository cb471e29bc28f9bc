// How the face is played with a pointer (a touch arrives as one): knobs follow
// a vertical drag, finely with Shift held, step with the wheel and go back to
// their default on a double-click; the selector takes a click on a name or the
// wheel; the switch toggles on a click. Every change is a plain port value in
// the port's range, handed to the host through the sink.
#pragma once

#include <cstdint>

#include "lv2ui/FaceLayout.h"

namespace ferrowind::ui {

class ControlSink {
public:
    virtual void write(std::uint32_t port, float value) = 0;

protected:
    ~ControlSink() = default;
};

enum class Button { Primary, WheelUp, WheelDown, Other };

class Playing {
public:
    // Logical pixels of vertical travel that sweep a knob over its whole range.
    static constexpr double kDragTravel = 200.0;
    static constexpr double kFineFactor = 10.0;
    static constexpr double kWheelStep = 1.0;      // in the knob's unit (dB, %), a tenth with Shift
    static constexpr std::int64_t kDoubleClickMs = 400;

    Playing(FaceState& state, ControlSink& sink) : face(state), out(sink) {}

    // Positions are in logical face pixels; the result is the parts to redraw.
    unsigned press(double x, double y, Button button, bool shift, std::int64_t timeMs);
    unsigned motion(double x, double y, bool shift);
    void release() { dragging = nullptr; }

private:
    unsigned setKnob(const ControlFacts& facts, float value);
    unsigned selectMachine(int machine);

    FaceState& face;
    ControlSink& out;
    const ControlFacts* dragging = nullptr;
    double dragY = 0.0;
    const ControlFacts* lastClicked = nullptr;
    std::int64_t lastClickMs = 0;
};

}  // namespace ferrowind::ui
