// cairo and fontconfig keep the fonts they have resolved until the process
// ends; released here, after every face is gone, so that a leak checker sees
// only what the interface itself leaves behind. Linked into each test program
// that draws text.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace {

class FontCaches : public ::testing::Environment {
public:
    void TearDown() override {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

const auto* const kFontCaches = ::testing::AddGlobalTestEnvironment(new FontCaches);

}  // namespace
