// The painter's pictures, without a display: what the reference pictures
// would let slip because it is thin.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "lv2ui/DistortionZone.h"
#include "lv2ui/FacePainter.h"
#include "lv2ui/Painting.h"

namespace ferrowind::ui {
namespace {

std::uint32_t pixelAt(cairo_surface_t* image, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    std::uint32_t pixel;
    std::memcpy(&pixel, row + 4 * x, sizeof pixel);
    return pixel & 0xffffffu;
}

// Between a knob's name and its dial nothing is drawn: the panel shows
// through, one colour across the gap. (Showing the label once left the current
// point after it, and the scale's arc began with a line from there.) An
// upright knob's gap lies under the label's baseline (8) and above the default
// tick's top (13); a compact knob's between its dial and its texts.
Rect gapBetweenNameAndDial(const KnobSlot& slot) {
    const Rect& r = slot.area;
    if (slot.shape == KnobShape::Upright) return {r.x, r.y + 10.0, r.w, 3.0};
    const Rect dial = knobDialRect(slot);
    const double left = std::ceil(dial.x + dial.w);
    return {left, r.y, std::floor(knobValueRect(slot).x) - left, r.h};
}

TEST(FacePainting, NothingLinksAKnobsNameToItsDial) {
    FacePainter painter;
    if (!painter.hasText()) GTEST_SKIP() << "no fonts: the face is drawn without labels";
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 320);
    for (double share : {0.0, 0.5, 1.0}) {
        FaceState face;
        for (const KnobPlace& knob : kKnobPlaces)
            face.*knob.value = knob.facts->minimum + static_cast<float>(share) * (knob.facts->maximum - knob.facts->minimum);
        painter.paint(image, fitFace(640, 320), face, kAllParts);
        cairo_surface_flush(image);
        for (const KnobPlace& knob : kKnobPlaces) {
            SCOPED_TRACE(knob.facts->name);
            const Rect gap = gapBetweenNameAndDial(knob.slot);
            ASSERT_GE(gap.w, 1.0);
            const int left = static_cast<int>(gap.x), top = static_cast<int>(gap.y);
            for (int y = top; y < top + static_cast<int>(gap.h); ++y)
                for (int x = left; x < left + static_cast<int>(gap.w); ++x)
                    ASSERT_EQ(pixelAt(image, x, y), pixelAt(image, left, y)) << "drawn at " << x << "," << y;
        }
    }
    cairo_surface_destroy(image);
}

// What a painting inks, as alpha, on a clear picture of part of the face at a
// scale: device pixels from (left, top), as the face draws them at that size.
class Ink {
public:
    Ink(double scale, int left, int top, int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height)), cr(cairo_create(surface)), x0(left), y0(top) {
        cairo_translate(cr, -left, -top);
        cairo_scale(cr, scale, scale);
    }
    ~Ink() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Ink(const Ink&) = delete;
    Ink& operator=(const Ink&) = delete;

    cairo_t* context() const { return cr; }
    // The alpha at a device pixel of the face.
    unsigned at(int x, int y) const {
        cairo_surface_flush(surface);
        return cairo_image_surface_get_data(surface)[(y - y0) * cairo_image_surface_get_stride(surface) + (x - x0)];
    }

private:
    cairo_surface_t* surface;
    cairo_t* cr;
    int x0, y0;
};

// Every knob's name and value, at every value its dial shows, stay inside the
// knob's place and clear of its dial: at the face's natural size, at 800 x 400
// and at the pedal's 5/8.
TEST(FacePainting, EveryKnobsTextsStayInItsPlaceClearOfItsDial) {
    FaceText text;
    if (!text.available()) GTEST_SKIP() << "no fonts: the face is drawn without labels";
    constexpr int kSteps = 40, kMargin = 24;
    for (double scale : {1.0, 1.25, 0.625}) {
        for (const KnobPlace& knob : kKnobPlaces) {
            const ControlFacts& facts = *knob.facts;
            SCOPED_TRACE(std::string(facts.name) + " at scale " + std::to_string(scale));
            const Rect& r = knob.slot.area;
            const int left = static_cast<int>(std::floor(r.x * scale)), top = static_cast<int>(std::floor(r.y * scale));
            const int right = static_cast<int>(std::ceil((r.x + r.w) * scale));
            const int bottom = static_cast<int>(std::ceil((r.y + r.h) * scale));
            for (int step = 0; step <= kSteps; ++step) {
                const float value = facts.minimum + (facts.maximum - facts.minimum) * static_cast<float>(step) / kSteps;
                char shown[32];
                formatControlValue(facts, value, shown, sizeof shown);
                const int x0 = left - kMargin, y0 = top - kMargin, w = right - left + 2 * kMargin, h = bottom - top + 2 * kMargin;
                Ink words(scale, x0, y0, w, h), dial(scale, x0, y0, w, h);
                paintKnobLabel(words.context(), text, knob.slot, facts.name);
                paintKnobValue(words.context(), text, knob.slot, shown);
                paintKnobDial(dial.context(), knob.slot, facts, value);
                for (int y = y0; y < y0 + h; ++y) {
                    for (int x = x0; x < x0 + w; ++x) {
                        const unsigned a = words.at(x, y), b = dial.at(x, y);
                        if (a == 0 && b == 0) continue;
                        ASSERT_TRUE(x >= left && x < right && y >= top && y < bottom)
                            << (a != 0 ? "its name or \"" + std::string(shown) + "\"" : std::string("its dial")) << " at "
                            << x << "," << y << " outside its place";
                        ASSERT_FALSE(a > 16 && b > 16) << "its name or \"" << shown << "\" touches its dial at " << x
                                                       << "," << y;
                    }
                }
            }
        }
    }
}

// Each part, knobs included, lies inside the face, clear of every other: a
// partial redraw of one paints no other.
TEST(FaceLayout, PartsLieApartInsideTheFace) {
    const FacePart parts[] = {kPlatePart, kReelsPart, kCounterPart, kMetersPart, kSelectorPart, kPowerPart,
                              kDrivePart, kVolumePart, kMixPart, kHissPart, kFlutterPart};
    for (FacePart a : parts) {
        const Rect ra = partRect(a);
        EXPECT_TRUE(ra.x >= 0.0 && ra.y >= 0.0 && ra.x + ra.w <= kFaceWidth && ra.y + ra.h <= kFaceHeight) << a;
        for (FacePart b : parts) {
            const Rect rb = partRect(b);
            const bool apart = ra.x + ra.w <= rb.x || rb.x + rb.w <= ra.x || ra.y + ra.h <= rb.y || rb.y + rb.h <= ra.y;
            EXPECT_TRUE(a == b || apart) << "parts " << a << " and " << b << " overlap";
        }
    }
}

// The power lever, up, stays clear of the label above it: under the label's
// baseline (10 px into the part) two rows of panel show across the lever.
TEST(FacePainting, TheLeverUpClearsItsLabel) {
    FacePainter painter;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 320);
    FaceState face;
    face.power = true;
    painter.paint(image, fitFace(640, 320), face, kAllParts);
    cairo_surface_flush(image);
    const int left = static_cast<int>(kPowerRect.x), leverX = static_cast<int>(kPowerRect.x + kPowerLeverOffset);
    const int baseline = static_cast<int>(kPowerRect.y) + 10;
    for (int y = baseline + 1; y <= baseline + 2; ++y)
        for (int x = leverX - 6; x <= leverX + 6; ++x)
            ASSERT_EQ(pixelAt(image, x, y), pixelAt(image, left + 2, y)) << "drawn at " << x << "," << y;
    bool lever = false;
    for (int y = baseline + 3; y < baseline + 12; ++y) lever = lever || pixelAt(image, leverX, y) != pixelAt(image, left + 2, y);
    EXPECT_TRUE(lever) << "no lever under the label";
    cairo_surface_destroy(image);
}

// The onsets the face places its red zone at are the bench's figures, as the
// measurement report (kept to the built plug-in by its own test) gives them.
TEST(DistortionZone, OnsetsAreTheMeasurementReportsFigures) {
    std::ifstream file(FERROWIND_MEASUREMENT_REPORT);
    ASSERT_TRUE(file.good()) << FERROWIND_MEASUREMENT_REPORT;
    std::stringstream report;
    report << file.rdbuf();
    const std::string text = report.str();
    const std::regex figures(R"(([-+]?[0-9.]+) dBFS out \(([-+]?[0-9.]+) dBFS in\))");
    for (int machine = 0; machine < kMachineCount; ++machine) {
        SCOPED_TRACE(kMachineNames[machine]);
        const std::size_t row = text.find(std::string("| **") + kMachineNames[machine] + "** (measured)");
        ASSERT_NE(row, std::string::npos);
        std::smatch found;
        const std::string line = text.substr(row, text.find('\n', row) - row);
        ASSERT_TRUE(std::regex_search(line, found, figures)) << line;
        EXPECT_NEAR(kDistortionOnsets[machine].outputDbfs, std::stod(found[1]), 0.05);
        EXPECT_NEAR(kDistortionOnsets[machine].inputDbfs, std::stod(found[2]), 0.05);
    }
}

// Where the zone begins: the onset moved by the volume at full mix, whatever
// the drive; a blend with the dry input raised by the drive; none at 0 %.
TEST(DistortionZone, FollowsTheMachineAndTheKnobs) {
    const double atFullScale = static_cast<double>(kMeterReadingAtFullScale);
    const auto dry = [](double dbfs) { return std::pow(10.0, dbfs / 20.0); };
    const struct {
        int machine;
        float drive, volume, mix;
        double reading;
    } kCases[] = {
        {0, 0.0f, 0.0f, 100.0f, -7.7 + atFullScale},
        {1, 12.0f, 0.0f, 100.0f, -10.1 + atFullScale},
        {2, -6.0f, -10.0f, 100.0f, 3.5 - 10.0 + atFullScale},
        {0, 6.0f, -3.0f, 50.0f, 20.0 * std::log10(0.5 * dry(-7.7) + 0.5 * dry(-5.5 - 6.0)) - 3.0 + atFullScale},
        {1, 0.0f, 0.0f, 0.0f, HUGE_VAL},
    };
    for (const auto& c : kCases) {
        FaceState face;
        face.machine = c.machine;
        face.drive = c.drive;
        face.volume = c.volume;
        face.mix = c.mix;
        const double reading = distortionReading(face);
        if (std::isinf(c.reading)) {
            EXPECT_GT(reading, static_cast<double>(kMeterTop)) << "machine " << c.machine << " mix " << c.mix;
        } else {
            EXPECT_NEAR(reading, c.reading, 1e-9) << "machine " << c.machine << " mix " << c.mix;
        }
    }
}

// A fully lit bar is red exactly from the first segment that lights only at
// or above the zone; the pedal's fixed pictures show no red at all.
TEST(DistortionZone, RedSegmentsLightOnlyInTheZone) {
    FacePainter painter;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 320);
    const Rect bar = meterBarRect(0);
    constexpr int kSegments = static_cast<int>(kMeterTop - kMeterBottom);
    for (int machine = 0; machine < kMachineCount; ++machine) {
        for (bool zone : {true, false}) {
            FaceState face;
            face.machine = machine;
            face.volume = -8.0f;
            face.level[0] = kMeterTop;
            face.distortionZone = zone;
            painter.paint(image, fitFace(640, 320), face, kAllParts);
            cairo_surface_flush(image);
            const double from = zone ? distortionReading(face) : HUGE_VAL;
            for (int k = 0; k < kSegments; ++k) {
                const double x = bar.x + (k + 0.5) * bar.w / kSegments;
                const std::uint32_t pixel = pixelAt(image, static_cast<int>(x), static_cast<int>(bar.centreY()));
                const bool red = ((pixel >> 16) & 0xffu) > 200u && ((pixel >> 8) & 0xffu) < 120u;
                EXPECT_EQ(red, static_cast<double>(kMeterBottom) + k + 0.5 >= from)
                    << "machine " << machine << " segment " << k << (zone ? "" : " without a zone");
            }
        }
    }
    cairo_surface_destroy(image);
}

}  // namespace
}  // namespace ferrowind::ui
