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
    std::vector<Knob> knobs;
    for (std::int32_t i = 0; i < kParameterCount; ++i)
        if (ui::isKnob(publishedParameter(i))) knobs.push_back({i, ui::knobSlot(i)});
    // The page's elements in the order generated control pages show the controls.
    std::sort(knobs.begin(), knobs.end(), [](const Knob& a, const Knob& b) { return ui::shownBefore(a.index, b.index); });
    return knobs;
}

ui::Rect reelHalf(int side) {
    const ui::Rect& r = ui::kReelsRect;
    return {side == 0 ? r.x : r.centreX(), r.y, r.w / 2.0, r.h};
}

}  // namespace ferrowind::modgui
