// The painter's pictures, without a display: what the reference pictures
// would let slip because it is thin.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "lv2ui/FacePainter.h"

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

}  // namespace
}  // namespace ferrowind::ui
