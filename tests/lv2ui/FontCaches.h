// cairo and fontconfig keep the fonts they have resolved until the process
// ends; releasing them once every face is gone lets a leak checker see only
// what the interface itself leaves behind.
#pragma once

namespace ferrowind::ui::facetest {

void releaseFontCaches();

}  // namespace ferrowind::ui::facetest
