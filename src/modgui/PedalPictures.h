// The web face's pictures, drawn by the X11 face's painter at the pedal's
// size: the panel without its moving parts, a film or a strip of frames for
// each part that moves, the screenshot and the thumbnail.
#pragma once

#include <string>

namespace ferrowind::modgui {

// The picture files, in the resources folder.
inline constexpr const char* kPanelPicture = "panel.png";
inline constexpr const char* kHubPictures[2] = {"hubs-left.png", "hubs-right.png"};
inline constexpr const char* kMeterPictures[2] = {"meter-left.png", "meter-right.png"};
inline constexpr const char* kDigitPicture = "digits.png";
inline constexpr const char* kSelectorPicture = "selector.png";
inline constexpr const char* kPowerPicture = "power.png";
inline constexpr const char* kPlatePicture = "plate.png";
std::string knobPicture(const char* id);

// Writes every picture into dir. Throws std::runtime_error when one cannot be
// written, or when no font is there to draw the face's texts with.
void drawPictures(const std::string& dir);

}  // namespace ferrowind::modgui
