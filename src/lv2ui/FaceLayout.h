// Where each part of the face sits, in logical pixels of the 640 x 320 face,
// and how the face fits a window of any size with its aspect kept.
#pragma once

#include "lv2ui/FaceState.h"

namespace ferrowind::ui {

struct Rect {
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    double centreX() const { return x + w / 2.0; }
    double centreY() const { return y + h / 2.0; }
};

inline constexpr double kFaceWidth = 640.0;
inline constexpr double kFaceHeight = 320.0;

inline constexpr Rect kFaceRect{0.0, 0.0, kFaceWidth, kFaceHeight};
inline constexpr Rect kPlateRect{16.0, 12.0, 608.0, 34.0};
inline constexpr Rect kReelsRect{16.0, 56.0, 330.0, 188.0};
inline constexpr Rect kCounterRect{16.0, 252.0, 92.0, 56.0};
inline constexpr Rect kPowerRect{244.0, 252.0, 102.0, 56.0};
inline constexpr Rect kMetersRect{362.0, 56.0, 262.0, 94.0};
inline constexpr Rect kSelectorRect{362.0, 156.0, 262.0, 66.0};
// The main knobs share the row under the selector evenly, a gap apart. Three
// of them (a dial 64 px across and a value like "-24.0 dB") fit side by side
// at the face's natural size, but no more: a label like "Wow & Flutter" is
// wider than a fourth of the row. The character controls, which are set once
// and left, stand compact between the counter and the power switch instead,
// one above the other, each a small dial with its name and value beside it.
inline constexpr Rect kKnobRowRect{362.0, 226.0, 262.0, 82.0};
inline constexpr Rect kCharacterRect{114.0, 252.0, 124.0, 56.0};
inline constexpr double kKnobGap = 6.0;

// How a knob stands in its place: upright, its name above the dial and its
// value below, or compact, a small dial with the name and value to its right.
enum class KnobShape { Upright, Compact };

struct KnobSlot {
    Rect area;
    KnobShape shape;
};

// Whether the control of published parameter a comes before b's as generated
// control pages show them: by group, then the higher display priority.
constexpr bool shownBefore(std::int32_t a, std::int32_t b) {
    const ControlPlacement pa = controlPlacement(publishedParameter(a));
    const ControlPlacement pb = controlPlacement(publishedParameter(b));
    if (pa.group != pb.group) return pa.group < pb.group;
    if (pa.displayPriority != pb.displayPriority) return pa.displayPriority > pb.displayPriority;
    return a < b;
}

constexpr bool isCharacterControl(std::int32_t index) {
    return controlPlacement(publishedParameter(index)).group == ControlGroup::Character;
}

// Where the knob of the published parameter `index` (a knob: isKnob) sits,
// for every face that draws the machine: the character controls one above the
// other in their column, the others side by side in the knob row, each in the
// order generated control pages show them.
constexpr KnobSlot knobSlot(std::int32_t index) {
    const bool character = isCharacterControl(index);
    int k = 0, n = 0;
    for (std::int32_t i = 0; i < kParameterCount; ++i) {
        if (!isKnob(publishedParameter(i)) || isCharacterControl(i) != character) continue;
        ++n;
        if (shownBefore(i, index)) ++k;
    }
    if (character) {
        const double height = kCharacterRect.h / n;
        return {{kCharacterRect.x, kCharacterRect.y + k * height, kCharacterRect.w, height}, KnobShape::Compact};
    }
    const double width = (kKnobRowRect.w + kKnobGap) / n - kKnobGap;
    return {{kKnobRowRect.x + k * (width + kKnobGap), kKnobRowRect.y, width, kKnobRowRect.h}, KnobShape::Upright};
}

inline constexpr Rect kDriveRect = knobSlot(kDrive).area;
inline constexpr Rect kVolumeRect = knobSlot(kVolume).area;
inline constexpr Rect kMixRect = knobSlot(kMix).area;
inline constexpr Rect kHissRect = knobSlot(kHiss).area;
inline constexpr Rect kFlutterRect = knobSlot(kFlutter).area;

// The knobs, each with the control it plays, where it sits, the part that
// shows it and its value in the face's state: another knob is another row
// here (with its part and its field of the state).
struct KnobPlace {
    const ControlFacts* facts;
    KnobSlot slot;
    FacePart part;
    float FaceState::*value;
};
inline constexpr KnobPlace kKnobPlaces[] = {
    {&kDriveFacts, knobSlot(kDrive), kDrivePart, &FaceState::drive},
    {&kVolumeFacts, knobSlot(kVolume), kVolumePart, &FaceState::volume},
    {&kMixFacts, knobSlot(kMix), kMixPart, &FaceState::mix},
    {&kHissFacts, knobSlot(kHiss), kHissPart, &FaceState::hiss},
    {&kFlutterFacts, knobSlot(kFlutter), kFlutterPart, &FaceState::flutter},
};
inline constexpr int kKnobCount = static_cast<int>(sizeof kKnobPlaces / sizeof kKnobPlaces[0]);
static_assert(kKnobCount == knobCount(), "a knob for each continuous input the plug-in publishes");

// The area a part owns; a partial redraw paints exactly this.
Rect partRect(FacePart part);

// The row of the selector that names machine m.
Rect selectorRow(int machine);

// How logical face pixels map onto a window: scale, then offset (device pixels).
struct FaceFit {
    double scale = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;

    double toFaceX(double deviceX) const { return (deviceX - offsetX) / scale; }
    double toFaceY(double deviceY) const { return (deviceY - offsetY) / scale; }
};

// The largest face with its aspect kept that fits width x height, centred.
FaceFit fitFace(int width, int height);

// The whole device pixels a part covers: what a redraw of it paints.
void deviceRect(const FaceFit& fit, FacePart part, int& x, int& y, int& w, int& h);

}  // namespace ferrowind::ui
