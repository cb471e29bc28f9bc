// Paints the face, or only some of its parts, onto a cairo surface whose
// device pixels the fit maps the logical face onto.
#pragma once

#include <cairo.h>

#include "lv2ui/FaceLayout.h"
#include "lv2ui/FaceText.h"

namespace ferrowind::ui {

class FacePainter {
public:
    // Paints the given parts (kAllParts: the whole surface, the margins
    // around a face that does not fill it included).
    void paint(cairo_surface_t* surface, const FaceFit& fit, const FaceState& face, unsigned parts) const;

    // The device-pixel rectangle a part occupies: what a redraw of it changes.
    static void deviceRect(const FaceFit& fit, FacePart part, int& x, int& y, int& w, int& h);

    bool hasText() const { return text.available(); }

private:
    FaceText text;
};

}  // namespace ferrowind::ui
