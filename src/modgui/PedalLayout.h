// The pedal the web face draws: the X11 face scaled to a pedalboard's size, and
// where each moving part of it sits in the pedal's pixels.
#pragma once

#include <string>
#include <vector>

#include "lv2ui/FaceLayout.h"

namespace ferrowind::modgui {

// 5/8 of the face: 400 x 200 px. A pedal on a board sits beside others at about
// 300-400 px wide; at this size the counter's digits and the machine names stay
// readable and the knobs are big enough to grab, while the smallest engraved
// labels are still legible. The face's own two-column layout reads at this size,
// so the pedal is that face rather than a rearranged one.
inline constexpr double kPedalScale = 0.625;

// Whole pixels of the pedal.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// The pixels a rectangle of the face covers on the pedal.
Box pedalBox(const ui::Rect& faceRect);
// For a square of the face, a square of the pedal: a film's frames must be,
// as its host steps through them by the frame's height.
Box squareBox(const ui::Rect& faceSquare);
inline constexpr int kPedalWidth = static_cast<int>(ui::kFaceWidth * kPedalScale);
inline constexpr int kPedalHeight = static_cast<int>(ui::kFaceHeight * kPedalScale);
inline constexpr int kPedalCornerRadius = 6;  // px

// A knob of the pedal: every continuous input the plug-in publishes, in the
// order generated control pages show them, each where the face has it.
struct Knob {
    std::int32_t index;  // the published parameter
    ui::KnobSlot slot;   // in face pixels, as a knob part's
};
std::vector<Knob> pedalKnobs();

// The frames of a knob's film, minimum to maximum.
inline constexpr int kKnobFrames = 65;
// The meter's frames: 0 dark, then n lit segments for n = 1..kMeterSegments.
inline constexpr int kMeterSegments = static_cast<int>(kMeterTop - kMeterBottom);
inline constexpr int kMeterFrames = kMeterSegments + 1;

// The reels' halves, left and right of the transport's centre.
ui::Rect reelHalf(int side);

}  // namespace ferrowind::modgui
