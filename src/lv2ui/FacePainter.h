// Paints the face, or only some of its parts, onto a cairo surface whose
// device pixels the fit maps the logical face onto.
#pragma once

#include <cairo.h>

#include "lv2ui/FaceLayout.h"
#include "lv2ui/FaceText.h"
#include "lv2ui/Painting.h"

namespace ferrowind::ui {

// Around a face that does not fill its window.
inline constexpr unsigned kMarginColour = 0x151311;

class FacePainter {
public:
    // Paints the given parts (kAllParts: the whole surface, the margins
    // around a face that does not fill it included).
    void paint(cairo_surface_t* surface, const FaceFit& fit, const FaceState& face, unsigned parts);

    bool hasText() const { return text.available(); }

private:
    FaceText text;
    ReelsLayer reels;
};

}  // namespace ferrowind::ui
