// The panel and the name plate.
#include <cmath>

#include "lv2ui/Drawing.h"
#include "lv2ui/FaceLayout.h"
#include "lv2ui/Painting.h"

namespace ferrowind::ui {

void paintPanelBackground(cairo_t* cr) {
    cairo_rectangle(cr, kFaceRect.x, kFaceRect.y, kFaceRect.w, kFaceRect.h);
    fillVertical(cr, 0.0, kFaceHeight, 0x3b3733, 0x24211e);
}

void paintPanel(cairo_t* cr) {
    paintPanelBackground(cr);
    // A bevel: light along the top edge, dark along the bottom.
    roundedRect(cr, 1.5, 1.5, kFaceWidth - 3.0, kFaceHeight - 3.0, 6.0);
    cairo_pattern_t* bevel = cairo_pattern_create_linear(0.0, 0.0, 0.0, kFaceHeight);
    addStop(bevel, 0.0, 0xffffff, 0.22);
    addStop(bevel, 0.5, 0xffffff, 0.04);
    addStop(bevel, 1.0, 0x000000, 0.5);
    cairo_set_source(cr, bevel);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
    // The rule between the deck and the controls.
    const double x = (kReelsRect.x + kReelsRect.w + kMetersRect.x) / 2.0;
    cairo_move_to(cr, std::floor(x) + 0.5, kReelsRect.y + 4.0);
    cairo_line_to(cr, std::floor(x) + 0.5, kFaceHeight - 14.0);
    setColour(cr, 0x000000, 0.35);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_move_to(cr, std::floor(x) + 1.5, kReelsRect.y + 4.0);
    cairo_line_to(cr, std::floor(x) + 1.5, kFaceHeight - 14.0);
    setColour(cr, 0xffffff, 0.06);
    cairo_stroke(cr);
}

void paintPlate(cairo_t* cr, const FaceText& text, const FaceState& face) {
    const Rect& r = kPlateRect;
    roundedRect(cr, r.x, r.y + 1.0, r.w, r.h, 4.0);
    setColour(cr, 0x000000, 0.5);
    cairo_fill(cr);
    roundedRect(cr, r.x, r.y, r.w, r.h, 4.0);
    cairo_pattern_t* metal = cairo_pattern_create_linear(0.0, r.y, 0.0, r.y + r.h);
    addStop(metal, 0.0, 0xeceae4);
    addStop(metal, 0.45, 0xcfccc4);
    addStop(metal, 1.0, 0xa8a49b);
    cairo_set_source(cr, metal);
    cairo_fill(cr);
    cairo_pattern_destroy(metal);
    // Brushed grain: faint hairlines along the plate.
    cairo_set_line_width(cr, 0.5);
    for (int k = 1; k < 17; ++k) {
        const double y = r.y + k * r.h / 17.0;
        cairo_move_to(cr, r.x + 3.0, y);
        cairo_line_to(cr, r.x + r.w - 3.0, y);
        setColour(cr, (k % 2) != 0 ? 0xffffff : 0x000000, 0.07);
        cairo_stroke(cr);
    }
    paintScrew(cr, r.x + 11.0, r.centreY(), 4.5, 0.6);
    paintScrew(cr, r.x + r.w - 11.0, r.centreY(), 4.5, 2.1);

    setColour(cr, 0x1c1a18);
    text.draw(cr, "FERRO WIND", r.x + 28.0, r.y + 23.5, 16.0, Align::Left, true, 2.6);
    setColour(cr, 0x3a3630);
    text.draw(cr, kMachineNames[face.machine], r.x + r.w - 28.0, r.y + 22.5, 13.0, Align::Right);
    // The machine's badge colour, a stripe between the brand and the name.
    static constexpr unsigned kBadge[kMachineCount] = {0xd9622b, 0xc9a54a, 0x6f8fa8};
    roundedRect(cr, r.x + 196.0, r.y + 14.0, 64.0, 6.0, 3.0);
    setColour(cr, kBadge[face.machine]);
    cairo_fill(cr);
}

}  // namespace ferrowind::ui
