// The web face's text files: the icon template, its stylesheet and its
// script, filled in from the templates in src/modgui/page with the pedal's
// layout, so that the page places every picture where it was drawn.
#pragma once

#include <string>

namespace ferrowind::modgui {

// Reads the templates from templateDir and writes the files into dir. Throws
// std::runtime_error when a file cannot be read or written.
void writePage(const std::string& templateDir, const std::string& dir);

}  // namespace ferrowind::modgui
