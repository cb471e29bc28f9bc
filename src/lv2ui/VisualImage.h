// The face's pixels in the format of a true-colour visual that is not cairo's
// (a screen of 16 bits a pixel, or 24 bits in another channel order): cairo
// paints its own RGB24 words, and the parts that go to the window are
// converted into this image first. The pixels are a mapping of their own,
// given back when the image is released (MappedImage.h says why).
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>

struct _XDisplay;
struct _XImage;

namespace ferrowind::ui {

class VisualImage {
public:
    // Whether the visual's pixels are true colour at 16 or 32 bits, the sizes this writes.
    static bool supports(_XDisplay* display, void* visual, int depth);

    VisualImage() = default;
    ~VisualImage() { release(); }
    VisualImage(const VisualImage&) = delete;
    VisualImage& operator=(const VisualImage&) = delete;

    // The channel tables, designed once for the visual.
    void design(void* visual);
    // False (and nothing held) when the memory cannot be had.
    bool create(_XDisplay* display, void* visual, int depth, int width, int height);
    void release();
    _XImage* image() const { return ximage; }

    // The pixel the visual shows for a 0xRRGGBB colour.
    unsigned long pixelOf(std::uint32_t rgb) const;
    // Converts a rectangle of the painted picture (of the same size) into this image.
    void convert(cairo_surface_t* painted, int x, int y, int width, int height);

private:
    std::uint32_t red[256] = {}, green[256] = {}, blue[256] = {};
    _XImage* ximage = nullptr;
    void* pixels = nullptr;
    std::size_t bytes = 0;
};

}  // namespace ferrowind::ui
