#include "lv2ui/FaceText.h"

#include <cstring>

namespace ferrowind::ui {

namespace {

constexpr const char* kFamily = "DejaVu Sans";

// A face that measures a letter without error on a scratch surface, or null.
cairo_font_face_t* loadFace(cairo_font_weight_t weight) {
    cairo_font_face_t* face = cairo_toy_font_face_create(kFamily, CAIRO_FONT_SLANT_NORMAL, weight);
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, 12.0);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "M", &extents);
    const bool usable = cairo_status(cr) == CAIRO_STATUS_SUCCESS && cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS &&
                        extents.x_advance > 0.0;
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    if (usable) return face;
    cairo_font_face_destroy(face);
    return nullptr;
}

}  // namespace

FaceText::FaceText() : regular(loadFace(CAIRO_FONT_WEIGHT_NORMAL)), heavy(loadFace(CAIRO_FONT_WEIGHT_BOLD)) {
    if (regular == nullptr || heavy == nullptr) {
        if (regular != nullptr) cairo_font_face_destroy(regular);
        if (heavy != nullptr) cairo_font_face_destroy(heavy);
        regular = heavy = nullptr;
    }
}

FaceText::~FaceText() {
    if (regular != nullptr) cairo_font_face_destroy(regular);
    if (heavy != nullptr) cairo_font_face_destroy(heavy);
}

void FaceText::draw(cairo_t* cr, const char* text, double x, double y, double size, Align align, bool bold,
                    double spacing) const {
    if (!available()) return;
    cairo_set_font_face(cr, bold ? heavy : regular);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    const double count = static_cast<double>(std::strlen(text));
    const double width = extents.x_advance + spacing * (count > 0.0 ? count - 1.0 : 0.0);
    double start = x;
    if (align == Align::Centre) start = x - width / 2.0;
    if (align == Align::Right) start = x - width;
    if (spacing == 0.0) {
        cairo_move_to(cr, start, y);
        cairo_show_text(cr, text);
    } else {
        char letter[2] = {0, 0};
        for (const char* c = text; *c != '\0'; ++c) {
            letter[0] = *c;
            cairo_move_to(cr, start, y);
            cairo_show_text(cr, letter);
            cairo_text_extents(cr, letter, &extents);
            start += extents.x_advance + spacing;
        }
    }
    // Showing text leaves the current point after it: the next path drawn
    // (an arc) would begin with a line from the text to its start.
    cairo_new_path(cr);
}

}  // namespace ferrowind::ui
