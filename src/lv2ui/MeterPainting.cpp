// The two level meters on the plug-in's scale, -40 to +12 dB: lit segments,
// red where the output shows the tape past 3 % distortion (DistortionZone.h),
// amber in the 6 dB below that and green under it, with the 0 dB mark and the
// red zone on the scale between the bars, and below them what red means and
// what 0 dB stands for in dBFS. Dark while the power is off.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lv2ui/DistortionZone.h"
#include "lv2ui/Drawing.h"
#include "lv2ui/FaceLayout.h"
#include "lv2ui/Painting.h"

namespace ferrowind::ui {

namespace {

constexpr double kBarLeft = kMetersRect.x + 24.0;
constexpr double kBarWidth = kMetersRect.w - 36.0;
constexpr double kBarHeight = 14.0;
constexpr double kTopBarY = kMetersRect.y + 9.0;
constexpr double kBottomBarY = kTopBarY + 48.0;
constexpr int kSegments = 52;  // one per dB

double scaleX(double db) { return kBarLeft + (db - kMeterBottom) / (kMeterTop - kMeterBottom) * kBarWidth; }

constexpr unsigned kZoneRed = 0xd8352a;
constexpr double kAmberBelowZone = 6.0;  // dB

// A segment lights from half a dB above its foot: red only where that is in
// the zone, so that a lit red segment always means the zone was reached.
unsigned segmentColour(double lightsAt, double zone) {
    if (lightsAt >= zone) return 0xff4a36;
    if (lightsAt >= zone - kAmberBelowZone) return 0xffc23a;
    return 0x7fdc6a;
}

void paintBar(cairo_t* cr, double y, float level, bool lit, double zone) {
    const double pitch = kBarWidth / kSegments;
    for (int k = 0; k < kSegments; ++k) {
        const double lightsAt = static_cast<double>(kMeterBottom) + k + 0.5, x = kBarLeft + k * pitch;
        const bool on = lit && !meterReadsSilence(level) && static_cast<double>(level) >= lightsAt;
        cairo_rectangle(cr, x + 0.5, y, pitch - 1.2, kBarHeight);
        setColour(cr, segmentColour(lightsAt, zone), on ? 1.0 : (lit ? 0.13 : 0.07));
        cairo_fill(cr);
    }
    if (lit && !meterReadsSilence(level)) {
        // A soft glow over the lit run.
        cairo_rectangle(cr, kBarLeft, y - 2.0, scaleX(level) - kBarLeft, kBarHeight + 4.0);
        setColour(cr, 0xffe9b0, 0.08);
        cairo_fill(cr);
    }
}

}  // namespace

Rect meterBarRect(int side) {
    // The glow reaches 2 px above and below the bar.
    return {kBarLeft, (side == 0 ? kTopBarY : kBottomBarY) - 2.0, kBarWidth, kBarHeight + 4.0};
}

void paintMeters(cairo_t* cr, const FaceText& text, const FaceState& face) {
    const Rect& r = kMetersRect;
    paintWell(cr, r.x, r.y, r.w, r.h, 6.0, kGlassColour);
    const bool lit = face.power;
    // Without a zone, no segment is red or amber.
    const double zone = face.distortionZone ? distortionReading(face) : HUGE_VAL;
    const bool zoneOnScale = zone < static_cast<double>(kMeterTop);

    setColour(cr, kEngraving, lit ? 1.0 : 0.5);
    text.draw(cr, "L", r.x + 12.0, kTopBarY + 11.5, 11.0, Align::Centre, true);
    text.draw(cr, "R", r.x + 12.0, kBottomBarY + 11.5, 11.0, Align::Centre, true);
    paintBar(cr, kTopBarY, face.level[0], lit, zone);
    paintBar(cr, kBottomBarY, face.level[1], lit, zone);

    // The scale between the bars: the red zone, ticks and figures.
    const double zoneY = kTopBarY + kBarHeight + 4.0;
    if (zoneOnScale) {
        const double from = scaleX(std::max(zone, static_cast<double>(kMeterBottom)));
        cairo_rectangle(cr, from, zoneY, scaleX(kMeterTop) - from, 3.0);
        setColour(cr, kZoneRed, lit ? 0.9 : 0.4);
        cairo_fill(cr);
    }
    static constexpr int kMarks[] = {-40, -30, -20, -10, -5, 0, 5, 12};
    char figure[16];
    for (int db : kMarks) {
        const double x = std::floor(scaleX(db)) + 0.5;
        cairo_move_to(cr, x, zoneY);
        cairo_line_to(cr, x, zoneY + 5.0);
        cairo_move_to(cr, x, kBottomBarY - 9.0);
        cairo_line_to(cr, x, kBottomBarY - 4.0);
        setColour(cr, db >= zone ? 0xff6a55 : 0xd9d2c3, lit ? 0.9 : 0.4);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        std::snprintf(figure, sizeof figure, db > 0 ? "+%d" : "%d", db);
        text.draw(cr, figure, x, zoneY + 16.0, 9.0, db == kMarks[0] ? Align::Left : (db == 12 ? Align::Right : Align::Centre),
                  db == 0);
    }
    // The 0 dB mark runs through both bars to the scale, clear of the figures.
    const double zero = std::floor(scaleX(0.0)) + 0.5;
    cairo_move_to(cr, zero, kTopBarY - 3.0);
    cairo_line_to(cr, zero, zoneY + 5.0);
    cairo_move_to(cr, zero, kBottomBarY - 9.0);
    cairo_line_to(cr, zero, kBottomBarY + kBarHeight + 3.0);
    setColour(cr, 0xffffff, lit ? 0.7 : 0.25);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    setColour(cr, kSmallEngraving, lit ? 1.0 : 0.5);
    text.draw(cr, "dB", r.x + 12.0, zoneY + 16.0, kSmallLabelSize, Align::Centre, true);
    // The reference: the meters read peaks against a tape machine's headroom.
    char reference[32];
    std::snprintf(reference, sizeof reference, "0 dB = \u2212%.0f dBFS", static_cast<double>(kMeterReadingAtFullScale));
    const double footY = kBottomBarY + kBarHeight + 15.0;
    text.draw(cr, reference, kBarLeft + kBarWidth, footY, kSmallLabelSize, Align::Right);
    if (!face.distortionZone) return;
    // What red means, beside a swatch of it; said also when the zone lies above the scale.
    if (zoneOnScale) {
        cairo_rectangle(cr, kBarLeft, footY - 6.0, 8.0, 5.0);
        setColour(cr, kZoneRed, lit ? 0.9 : 0.4);
        cairo_fill(cr);
    }
    setColour(cr, kSmallEngraving, lit ? 1.0 : 0.5);
    text.draw(cr, zoneOnScale ? "tape past 3 % distortion" : "3 % distortion: off scale",
              kBarLeft + (zoneOnScale ? 11.0 : 0.0), footY, kSmallLabelSize, Align::Left);
}

}  // namespace ferrowind::ui
