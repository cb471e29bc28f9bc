// Released after the last test (FontCaches.h says why). Linked into each test
// program that draws text.
#include "FontCaches.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace ferrowind::ui::facetest {

void releaseFontCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}

namespace {

class FontCaches : public ::testing::Environment {
public:
    void TearDown() override { releaseFontCaches(); }
};

const auto* const kFontCaches = ::testing::AddGlobalTestEnvironment(new FontCaches);

}  // namespace

}  // namespace ferrowind::ui::facetest
