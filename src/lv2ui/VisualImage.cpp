#include "lv2ui/VisualImage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/mman.h>

namespace ferrowind::ui {

namespace {

int bitsPerPixel(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    if (formats != nullptr) XFree(formats);
    return bits;
}

// Where an 8-bit channel lands in a pixel whose channel has the given mask:
// its top bits, as many as the mask holds.
void designChannel(unsigned long mask, std::uint32_t* table) {
    int shift = 0, bits = 0;
    while (mask != 0 && (mask & 1ul) == 0) {
        mask >>= 1;
        ++shift;
    }
    while ((mask & 1ul) != 0) {
        mask >>= 1;
        ++bits;
    }
    for (std::uint32_t level = 0; level < 256; ++level) {
        const std::uint32_t scaled = bits >= 8 ? level << (bits - 8) : level >> (8 - bits);
        table[level] = scaled << shift;
    }
}

int nativeByteOrder() {
    const std::uint16_t probe = 1;
    return *reinterpret_cast<const unsigned char*>(&probe) == 1 ? LSBFirst : MSBFirst;
}

}  // namespace

bool VisualImage::supports(Display* display, void* visual, int depth) {
    const auto* v = static_cast<Visual*>(visual);
    if (v == nullptr || v->c_class != TrueColor || v->red_mask == 0 || v->green_mask == 0 || v->blue_mask == 0)
        return false;
    const int bits = bitsPerPixel(display, depth);
    return bits == 16 || bits == 32;
}

void VisualImage::design(void* visual) {
    const auto* v = static_cast<Visual*>(visual);
    designChannel(v->red_mask, red);
    designChannel(v->green_mask, green);
    designChannel(v->blue_mask, blue);
}

bool VisualImage::create(Display* display, void* visual, int depth, int width, int height) {
    release();
    ximage = XCreateImage(display, static_cast<Visual*>(visual), static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (ximage == nullptr) return false;
    bytes = static_cast<std::size_t>(ximage->bytes_per_line) * static_cast<std::size_t>(height);
    pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED) {
        pixels = nullptr;
        release();
        return false;
    }
    ximage->data = static_cast<char*>(pixels);
    ximage->byte_order = nativeByteOrder();  // the words are written as this machine stores them
    XInitImage(ximage);
    return true;
}

void VisualImage::release() {
    if (ximage != nullptr) {
        ximage->data = nullptr;  // the mapping is unmapped below
        XDestroyImage(ximage);
        ximage = nullptr;
    }
    if (pixels != nullptr) munmap(pixels, bytes);
    pixels = nullptr;
    bytes = 0;
}

unsigned long VisualImage::pixelOf(std::uint32_t rgb) const {
    return red[(rgb >> 16) & 0xffu] | green[(rgb >> 8) & 0xffu] | blue[rgb & 0xffu];
}

void VisualImage::convert(cairo_surface_t* painted, int x, int y, int width, int height) {
    cairo_surface_flush(painted);
    const unsigned char* from = cairo_image_surface_get_data(painted);
    const int fromStride = cairo_image_surface_get_stride(painted);
    const bool narrow = ximage->bits_per_pixel == 16;
    for (int row = y; row < y + height; ++row) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(from + row * fromStride) + x;
        char* line = ximage->data + static_cast<std::ptrdiff_t>(row) * ximage->bytes_per_line;
        for (int column = 0; column < width; ++column) {
            const std::uint32_t word = source[column];
            const std::uint32_t pixel = red[(word >> 16) & 0xffu] | green[(word >> 8) & 0xffu] | blue[word & 0xffu];
            if (narrow) {
                reinterpret_cast<std::uint16_t*>(line)[x + column] = static_cast<std::uint16_t>(pixel);
            } else {
                reinterpret_cast<std::uint32_t*>(line)[x + column] = pixel;
            }
        }
    }
}

}  // namespace ferrowind::ui
