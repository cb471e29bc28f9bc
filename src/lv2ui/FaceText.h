// Text on the face, in DejaVu Sans (Debian's fonts-dejavu-core). Where no font
// can be loaded the face is drawn without its texts rather than not at all: a
// failed font would leave the cairo context in an error state that stops every
// later drawing operation.
#pragma once

#include <cairo.h>

namespace ferrowind::ui {

enum class Align { Left, Centre, Right };

class FaceText {
public:
    FaceText();
    ~FaceText();
    FaceText(const FaceText&) = delete;
    FaceText& operator=(const FaceText&) = delete;

    bool available() const { return regular != nullptr; }

    // Draws text with its baseline at y, in the current source colour; letter
    // spacing in logical pixels widens engraved labels. Leaves no current point.
    void draw(cairo_t* cr, const char* text, double x, double y, double size, Align align, bool bold = false,
              double spacing = 0.0) const;

private:
    cairo_font_face_t* regular = nullptr;
    cairo_font_face_t* heavy = nullptr;
};

}  // namespace ferrowind::ui
