#include "lv2ui/FaceLayout.h"

#include <algorithm>
#include <cmath>

namespace ferrowind::ui {

Rect partRect(FacePart part) {
    for (const KnobPlace& knob : kKnobPlaces)
        if (knob.part == part) return knob.slot.area;
    switch (part) {
        case kPlatePart: return kPlateRect;
        case kReelsPart: return kReelsRect;
        case kCounterPart: return kCounterRect;
        case kMetersPart: return kMetersRect;
        case kSelectorPart: return kSelectorRect;
        case kPowerPart: return kPowerRect;
        default: return kFaceRect;
    }
}

Rect selectorRow(int machine) {
    const double rowHeight = kSelectorRect.h / kMachineCount;
    return {kSelectorRect.x, kSelectorRect.y + rowHeight * machine, kSelectorRect.w, rowHeight};
}

FaceFit fitFace(int width, int height) {
    FaceFit fit;
    fit.scale = std::max(std::min(width / kFaceWidth, height / kFaceHeight), 1e-3);
    // Whole device pixels, so that the face's edges stay sharp.
    fit.offsetX = std::floor((width - kFaceWidth * fit.scale) / 2.0);
    fit.offsetY = std::floor((height - kFaceHeight * fit.scale) / 2.0);
    return fit;
}

void deviceRect(const FaceFit& fit, FacePart part, int& x, int& y, int& w, int& h) {
    const Rect r = partRect(part);
    const double left = std::floor(fit.offsetX + r.x * fit.scale), top = std::floor(fit.offsetY + r.y * fit.scale);
    const double right = std::ceil(fit.offsetX + (r.x + r.w) * fit.scale);
    const double bottom = std::ceil(fit.offsetY + (r.y + r.h) * fit.scale);
    x = static_cast<int>(left);
    y = static_cast<int>(top);
    w = static_cast<int>(right - left);
    h = static_cast<int>(bottom - top);
}

}  // namespace ferrowind::ui
