// The files of the bundle's web face (the "modgui" that pedalboard hosts draw
// in a browser), named once for the tool that draws them and the generator that
// describes them in the bundle's Turtle.
#pragma once

namespace ferrowind::lv2::modgui {

// The folder inside the bundle; its files are served to the page as /resources/<name>.
inline constexpr const char* kDirectory = "modgui";
inline constexpr const char* kIconTemplate = "icon.html";
inline constexpr const char* kStylesheet = "stylesheet.css";
inline constexpr const char* kScript = "script.js";
inline constexpr const char* kScreenshot = "screenshot.png";
inline constexpr const char* kThumbnail = "thumbnail.png";

// The short names a pedalboard shows under the pedal; its host cuts longer ones.
inline constexpr const char* kBrand = "Quenmoor";
inline constexpr const char* kLabel = "Ferro Wind";
inline constexpr int kBrandLimit = 11;
inline constexpr int kLabelLimit = 16;

}  // namespace ferrowind::lv2::modgui
