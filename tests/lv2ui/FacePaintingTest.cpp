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

// Between a knob's label and the top of its scale nothing is drawn: the panel
// shows through, one colour across each row. (Showing the label once left the
// current point after it, and the scale's arc began with a line from there.)
TEST(FacePainting, NothingLinksAKnobsLabelToItsScale) {
    FacePainter painter;
    if (!painter.hasText()) GTEST_SKIP() << "no fonts: the face is drawn without labels";
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 320);
    for (float value : {0.0f, 6.0f, -12.0f}) {
        FaceState face;
        face.drive = value;
        face.volume = value;
        painter.paint(image, fitFace(640, 320), face, kAllParts);
        cairo_surface_flush(image);
        for (const KnobPlace& knob : kKnobPlaces) {
            SCOPED_TRACE(knob.facts->name);
            // Below the label's baseline (8) and above the 0 dB tick's top (13).
            for (int y = static_cast<int>(knob.area.y) + 10; y <= static_cast<int>(knob.area.y) + 12; ++y) {
                const int left = static_cast<int>(knob.area.x);
                for (int x = left; x < left + static_cast<int>(knob.area.w); ++x)
                    ASSERT_EQ(pixelAt(image, x, y), pixelAt(image, left, y)) << "drawn at " << x << "," << y;
            }
        }
    }
    cairo_surface_destroy(image);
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
    const int left = static_cast<int>(kPowerRect.x), leverX = left + 50;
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
