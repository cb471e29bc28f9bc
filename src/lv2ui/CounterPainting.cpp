// The tape counter: three mechanical digit wheels behind a small window, each
// showing its digit with the neighbours curling away above and below.
#include <cstdio>

#include "lv2ui/Drawing.h"
#include "lv2ui/FaceLayout.h"
#include "lv2ui/Painting.h"

namespace ferrowind::ui {

namespace {

constexpr double kWheelWidth = 22.0;
constexpr double kWheelHeight = 36.0;
constexpr double kWindowX = kCounterRect.x + 8.0, kWindowY = kCounterRect.y + 14.0;

void paintWheel(cairo_t* cr, const FaceText& text, double x, double y, int digit) {
    cairo_rectangle(cr, x, y, kWheelWidth, kWheelHeight);
    cairo_pattern_t* drum = cairo_pattern_create_linear(0.0, y, 0.0, y + kWheelHeight);
    addStop(drum, 0.0, 0x050505);
    addStop(drum, 0.5, 0x2c2b29);
    addStop(drum, 1.0, 0x050505);
    cairo_set_source(cr, drum);
    cairo_fill(cr);
    cairo_pattern_destroy(drum);
    char glyph[2] = {static_cast<char>('0' + digit), 0};
    char above[2] = {static_cast<char>('0' + (digit + 9) % 10), 0};
    char below[2] = {static_cast<char>('0' + (digit + 1) % 10), 0};
    cairo_save(cr);
    cairo_rectangle(cr, x, y, kWheelWidth, kWheelHeight);
    cairo_clip(cr);
    setColour(cr, 0xf4efe4);
    text.draw(cr, glyph, x + kWheelWidth / 2.0, y + kWheelHeight / 2.0 + 7.0, 20.0, Align::Centre, true);
    setColour(cr, 0xf4efe4, 0.18);
    text.draw(cr, above, x + kWheelWidth / 2.0, y + 1.0, 20.0, Align::Centre, true);
    text.draw(cr, below, x + kWheelWidth / 2.0, y + kWheelHeight + 13.0, 20.0, Align::Centre, true);
    cairo_restore(cr);
}

}  // namespace

Rect counterWheelRect(int position) {
    return {kWindowX + 5.0 + position * (kWheelWidth + 2.0), kWindowY + 4.0, kWheelWidth, kWheelHeight};
}

void paintCounter(cairo_t* cr, const FaceText& text, const FaceState& face) {
    const Rect& r = kCounterRect;
    const double x = kWindowX, y = kWindowY;
    const double w = 3.0 * kWheelWidth + 2.0 * 2.0 + 10.0;
    setColour(cr, kSmallEngraving);
    text.draw(cr, "COUNTER", x, r.y + 10.0, kSmallLabelSize, Align::Left, true, 1.0);
    paintWell(cr, x, y, w, kWheelHeight + 8.0, 4.0, 0x090807);
    for (int k = 0; k < 3; ++k) {
        const Rect wheel = counterWheelRect(k);
        paintWheel(cr, text, wheel.x, wheel.y, face.digit[2 - k]);
    }
    // The window's glass: a highlight over the upper half.
    cairo_rectangle(cr, x + 5.0, y + 4.0, w - 10.0, kWheelHeight / 2.0);
    setColour(cr, 0xffffff, 0.05);
    cairo_fill(cr);
}

}  // namespace ferrowind::ui
