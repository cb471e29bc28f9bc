#include "lv2ui/FacePainter.h"

#include <cmath>

#include "lv2ui/Drawing.h"
#include "lv2ui/Painting.h"

namespace ferrowind::ui {

namespace {

struct PartPainter {
    FacePart part;
    void (*paint)(cairo_t*, const FaceText&, const FaceState&);
};

const PartPainter kPainters[] = {
    {kPlatePart, paintPlate},
    {kReelsPart, nullptr},  // the reels layer
    {kCounterPart, paintCounter},
    {kMetersPart, paintMeters},
    {kSelectorPart, paintSelector},
    {kPowerPart, paintPower},
};

}  // namespace

void FacePainter::paint(cairo_surface_t* surface, const FaceFit& fit, const FaceState& face, unsigned parts) {
    cairo_t* cr = cairo_create(surface);
    const bool whole = (parts & kPanelPart) != 0;
    if (whole) {
        setColour(cr, kMarginColour);
        cairo_paint(cr);
    }
    cairo_translate(cr, fit.offsetX, fit.offsetY);
    cairo_scale(cr, fit.scale, fit.scale);
    if (whole) paintPanel(cr);
    // Clipped to whole device pixels, the same ones deviceRect names.
    const auto clipTo = [&](FacePart part) {
        cairo_save(cr);
        int x, y, w, h;
        deviceRect(fit, part, x, y, w, h);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_clip(cr);
        if (!whole && part != kReelsPart) paintPanelBackground(cr);
    };
    for (const PartPainter& painter : kPainters) {
        if ((parts & painter.part) == 0) continue;
        clipTo(painter.part);
        if (painter.paint == nullptr) {
            reels.paint(cr, fit, face);  // opaque: brings its own background
        } else {
            painter.paint(cr, text, face);
        }
        cairo_restore(cr);
    }
    for (const KnobPlace& knob : kKnobPlaces) {
        if ((parts & knob.part) == 0) continue;
        clipTo(knob.part);
        paintKnob(cr, text, face, knob);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

}  // namespace ferrowind::ui
