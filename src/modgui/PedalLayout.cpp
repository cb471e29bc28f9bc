#include "modgui/PedalLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/PublishedParameters.h"

namespace ferrowind::modgui {

Box pedalBox(const ui::Rect& r) {
    const double left = std::floor(r.x * kPedalScale), top = std::floor(r.y * kPedalScale);
    const double right = std::ceil((r.x + r.w) * kPedalScale), bottom = std::ceil((r.y + r.h) * kPedalScale);
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

Box squareBox(const ui::Rect& r) {
    const int side = static_cast<int>(std::lround(r.w * kPedalScale));
    return {static_cast<int>(std::lround(r.x * kPedalScale)), static_cast<int>(std::lround(r.y * kPedalScale)), side,
            side};
}

std::vector<Knob> pedalKnobs() {
    std::vector<std::int32_t> indices;
    for (std::int32_t i = 0; i < kParameterCount; ++i)
        if (ui::isKnob(publishedParameter(i))) indices.push_back(i);
    std::stable_sort(indices.begin(), indices.end(), [](std::int32_t a, std::int32_t b) {
        const ControlPlacement pa = controlPlacement(publishedParameter(a));
        const ControlPlacement pb = controlPlacement(publishedParameter(b));
        if (pa.group != pb.group) return pa.group < pb.group;
        return pa.displayPriority > pb.displayPriority;
    });
    // The face's knob row, shared out as the face shares it.
    std::vector<Knob> knobs;
    const int n = static_cast<int>(indices.size());
    for (int k = 0; k < n; ++k) knobs.push_back({indices[static_cast<std::size_t>(k)], ui::knobSlot(k, n)});
    return knobs;
}

ui::Rect reelHalf(int side) {
    const ui::Rect& r = ui::kReelsRect;
    return {side == 0 ? r.x : r.centreX(), r.y, r.w / 2.0, r.h};
}

}  // namespace ferrowind::modgui
