#include "lv2ui/FacePainter.h"

#include <cmath>

#include "lv2ui/Drawing.h"
#include "lv2ui/Painting.h"

namespace ferrowind::ui {

namespace {

constexpr unsigned kMarginColour = 0x151311;

struct PartPainter {
    FacePart part;
    void (*paint)(cairo_t*, const FaceText&, const FaceState&);
};

const PartPainter kPainters[] = {
    {kPlatePart, paintPlate},
    {kReelsPart, [](cairo_t* cr, const FaceText&, const FaceState& face) { paintReels(cr, face); }},
    {kCounterPart, paintCounter},
    {kMetersPart, paintMeters},
    {kVolumePart, paintVolume},
    {kDrivePart, paintDrive},
    {kSelectorPart, paintSelector},
    {kPowerPart, paintPower},
};

}  // namespace

void FacePainter::deviceRect(const FaceFit& fit, FacePart part, int& x, int& y, int& w, int& h) {
    const Rect r = partRect(part);
    const double left = std::floor(fit.offsetX + r.x * fit.scale), top = std::floor(fit.offsetY + r.y * fit.scale);
    const double right = std::ceil(fit.offsetX + (r.x + r.w) * fit.scale);
    const double bottom = std::ceil(fit.offsetY + (r.y + r.h) * fit.scale);
    x = static_cast<int>(left);
    y = static_cast<int>(top);
    w = static_cast<int>(right - left);
    h = static_cast<int>(bottom - top);
}

void FacePainter::paint(cairo_surface_t* surface, const FaceFit& fit, const FaceState& face, unsigned parts) const {
    cairo_t* cr = cairo_create(surface);
    const bool whole = (parts & kPanelPart) != 0;
    if (whole) {
        setColour(cr, kMarginColour);
        cairo_paint(cr);
    }
    cairo_translate(cr, fit.offsetX, fit.offsetY);
    cairo_scale(cr, fit.scale, fit.scale);
    if (whole) paintPanel(cr);
    for (const PartPainter& painter : kPainters) {
        if ((parts & painter.part) == 0) continue;
        cairo_save(cr);
        // Clipped to whole device pixels, the same ones deviceRect names.
        int x, y, w, h;
        deviceRect(fit, painter.part, x, y, w, h);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_clip(cr);
        if (!whole) paintPanelBackground(cr);
        painter.paint(cr, text, face);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

}  // namespace ferrowind::ui
