// Small cairo helpers the painters share: colours as 0xRRGGBB, rounded shapes
// and gradient fills, all in logical face pixels.
#pragma once

#include <cairo.h>

namespace ferrowind::ui {

void setColour(cairo_t* cr, unsigned rgb, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Fills the current path with a vertical gradient from top to bottom colour.
void fillVertical(cairo_t* cr, double y0, double y1, unsigned top, unsigned bottom);
void addStop(cairo_pattern_t* pattern, double offset, unsigned rgb, double alpha = 1.0);
// A screw head with its slot turned by angle (radians).
void paintScrew(cairo_t* cr, double x, double y, double radius, double angle);
// A recessed well: a dark inset with a soft shadow along its top edge.
void paintWell(cairo_t* cr, double x, double y, double w, double h, double radius, unsigned colour);

}  // namespace ferrowind::ui
