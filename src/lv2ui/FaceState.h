// The face as the interface last heard it from the host: the seven controls and
// the decoded output ports, and which parts of the picture a new value changes.
#pragma once

#include <cstdint>

#include "lv2ui/FaceFacts.h"

namespace ferrowind::ui {

// Parts of the face that are drawn, and redrawn, on their own.
enum FacePart : unsigned {
    kPlatePart = 1u << 0,
    kReelsPart = 1u << 1,
    kCounterPart = 1u << 2,
    kMetersPart = 1u << 3,
    kVolumePart = 1u << 4,
    kDrivePart = 1u << 5,
    kSelectorPart = 1u << 6,
    kPowerPart = 1u << 7,
    kMixPart = 1u << 8,
    kHissPart = 1u << 9,
    kFlutterPart = 1u << 10,
    // The panel behind and around every part: only a full redraw paints it.
    kPanelPart = 1u << 11,
    kAllParts = (1u << 12) - 1u,
    kKnobParts = kDrivePart | kVolumePart | kMixPart | kHissPart | kFlutterPart,
};

struct FaceState {
    float volume = kVolumeFacts.defaultValue;  // dB
    float drive = kDriveFacts.defaultValue;    // dB
    float mix = kMixFacts.defaultValue;        // %
    float hiss = kHissFacts.defaultValue;      // %
    float flutter = kFlutterFacts.defaultValue;  // %
    int machine = static_cast<int>(kTapeFacts.defaultValue);
    bool power = lv2::togglePortIsOn(kPowerFacts.defaultValue);
    float level[2] = {kMeterBottom, kMeterBottom};  // dB
    int hubFrame[2] = {0, 0};                       // 0..kLastHubFrame
    int digit[kCounterDigitCount] = {0, 0, 0};     // units, tens, hundreds
    // Whether the meters show where the tape passes 3 % distortion; a face
    // whose meters cannot follow the controls (pictures made once) leaves it out.
    bool distortionZone = true;

    // Takes a port's plain value (clamped into its range; a value that is not
    // a number is ignored) and returns the parts that now look different.
    unsigned apply(std::uint32_t port, float value);

    // The value a port has in this state, as the host would be told it.
    float portValue(std::uint32_t port) const;

    bool reelMachine() const { return machine == kReelMachine; }
};

// A hub's drawn rotation in degrees for an encoded frame.
double hubAngleDegrees(int frame);

// The plug-in's own text of a knob's value: "+6.0 dB", "100 %".
void formatControlValue(const ControlFacts& facts, float value, char* text, int size);

}  // namespace ferrowind::ui
