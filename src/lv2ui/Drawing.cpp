#include "lv2ui/Drawing.h"

#include <cmath>

namespace ferrowind::ui {

namespace {

double channel(unsigned rgb, int shift) { return ((rgb >> shift) & 0xffu) / 255.0; }

}  // namespace

void setColour(cairo_t* cr, unsigned rgb, double alpha) {
    cairo_set_source_rgba(cr, channel(rgb, 16), channel(rgb, 8), channel(rgb, 0), alpha);
}

void addStop(cairo_pattern_t* pattern, double offset, unsigned rgb, double alpha) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, channel(rgb, 16), channel(rgb, 8), channel(rgb, 0), alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const double r = std::fmin(radius, std::fmin(w, h) / 2.0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2.0, 0.0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0.0, M_PI / 2.0);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2.0, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, unsigned top, unsigned bottom) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, y0, 0.0, y1);
    addStop(gradient, 0.0, top);
    addStop(gradient, 1.0, bottom);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

void paintScrew(cairo_t* cr, double x, double y, double radius, double angle) {
    cairo_arc(cr, x, y, radius, 0.0, 2.0 * M_PI);
    fillVertical(cr, y - radius, y + radius, 0xe4e2dc, 0x77746e);
    cairo_arc(cr, x, y, radius, 0.0, 2.0 * M_PI);
    setColour(cr, 0x000000, 0.45);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    const double dx = std::cos(angle) * radius * 0.75, dy = std::sin(angle) * radius * 0.75;
    cairo_move_to(cr, x - dx, y - dy);
    cairo_line_to(cr, x + dx, y + dy);
    setColour(cr, 0x3a3834);
    cairo_set_line_width(cr, radius * 0.35);
    cairo_stroke(cr);
}

void paintWell(cairo_t* cr, double x, double y, double w, double h, double radius, unsigned colour) {
    // The lit lower lip, then the dark inset over it, one pixel up.
    roundedRect(cr, x, y, w, h + 1.0, radius);
    setColour(cr, 0xffffff, 0.08);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, radius);
    setColour(cr, colour);
    cairo_fill(cr);
    cairo_pattern_t* shadow = cairo_pattern_create_linear(0.0, y, 0.0, y + 8.0);
    addStop(shadow, 0.0, 0x000000, 0.55);
    addStop(shadow, 1.0, 0x000000, 0.0);
    roundedRect(cr, x, y, w, h, radius);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
}

}  // namespace ferrowind::ui
