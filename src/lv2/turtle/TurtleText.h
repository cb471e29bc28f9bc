// Literals in Turtle text, as the description and the presets write them.
#pragma once

#include <string>

namespace ferrowind::lv2 {

// A decimal (or double) literal that reads back as the same float.
std::string turtleNumber(float value);

// A string literal; the plug-in's texts need no more than these escapes.
std::string turtleString(const std::string& text);

}  // namespace ferrowind::lv2
