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
inline constexpr Rect kCounterRect{16.0, 252.0, 150.0, 56.0};
inline constexpr Rect kPowerRect{196.0, 252.0, 150.0, 56.0};
inline constexpr Rect kMetersRect{362.0, 56.0, 262.0, 94.0};
inline constexpr Rect kSelectorRect{362.0, 156.0, 262.0, 66.0};
// The knobs share the row under the selector evenly, a gap apart. Three of
// them (a dial 64 px across and a value like "-24.0 dB") still fit side by
// side at the face's natural size; the web face's pedal divides the same row.
inline constexpr Rect kKnobRowRect{362.0, 226.0, 262.0, 82.0};
inline constexpr double kKnobGap = 6.0;

// The k-th of n places in the knob row, from the left.
constexpr Rect knobSlot(int k, int n) {
    const double width = (kKnobRowRect.w + kKnobGap) / n - kKnobGap;
    return {kKnobRowRect.x + k * (width + kKnobGap), kKnobRowRect.y, width, kKnobRowRect.h};
}

inline constexpr int kKnobCount = 3;
inline constexpr Rect kDriveRect = knobSlot(0, kKnobCount);
inline constexpr Rect kVolumeRect = knobSlot(1, kKnobCount);
inline constexpr Rect kMixRect = knobSlot(2, kKnobCount);

// The knobs, left to right in the order generated control pages show them,
// each with the control it plays, where it sits, the part that shows it and
// its value in the face's state: another knob is another row here (with its
// part, its rectangle and its painter).
struct KnobPlace {
    const ControlFacts* facts;
    Rect area;
    FacePart part;
    float FaceState::*value;
};
inline constexpr KnobPlace kKnobPlaces[] = {
    {&kDriveFacts, kDriveRect, kDrivePart, &FaceState::drive},
    {&kVolumeFacts, kVolumeRect, kVolumePart, &FaceState::volume},
    {&kMixFacts, kMixRect, kMixPart, &FaceState::mix},
};
static_assert(sizeof kKnobPlaces / sizeof kKnobPlaces[0] == kKnobCount && kKnobCount == knobCount(),
              "a knob for each continuous input the plug-in publishes");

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
