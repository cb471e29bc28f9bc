// The painters of the face's parts. Each draws its part completely inside the
// part's rectangle (FaceLayout.h), in logical pixels, over the panel's background.
#pragma once

#include <cairo.h>

#include "lv2ui/FaceState.h"
#include "lv2ui/FaceText.h"

namespace ferrowind::ui {

// The panel's finish behind every part; the same pixels whatever is clipped.
void paintPanelBackground(cairo_t* cr);
// The whole panel: background, edge and the rule between the two columns.
void paintPanel(cairo_t* cr);

void paintPlate(cairo_t* cr, const FaceText& text, const FaceState& face);
void paintReels(cairo_t* cr, const FaceState& face);
void paintCounter(cairo_t* cr, const FaceText& text, const FaceState& face);
void paintMeters(cairo_t* cr, const FaceText& text, const FaceState& face);
void paintVolume(cairo_t* cr, const FaceText& text, const FaceState& face);
void paintDrive(cairo_t* cr, const FaceText& text, const FaceState& face);
void paintSelector(cairo_t* cr, const FaceText& text, const FaceState& face);
void paintPower(cairo_t* cr, const FaceText& text, const FaceState& face);

// Colours the parts share.
inline constexpr unsigned kEngraving = 0xb9b0a0;  // labels cut into the panel
inline constexpr unsigned kAmber = 0xffb238;      // lit values and pointers
inline constexpr unsigned kGlassColour = 0x0d0c0b;

}  // namespace ferrowind::ui
