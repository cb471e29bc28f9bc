// What the interface's tests under Xvfb share: loading the built library into
// the project's host, and comparing pictures the way a new cairo or FreeType
// lets them differ.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

// The face's definitions before Xlib's header, whose macros (None) would clash.
#include "lv2ui/FaceLayout.h"
#include "lv2host/InterfaceHost.h"

namespace ferrowind::ui::facetest {

using lv2host::Image;
using lv2host::Interface;
using lv2host::InterfaceSetup;

inline constexpr std::uint32_t kMagenta = 0xff00ff;
inline constexpr double kPicture = 0.06;  // seconds: longer than one 40 ms update period

inline std::unique_ptr<Interface> load(const InterfaceSetup& setup = {}) {
    auto ui = std::make_unique<Interface>(FERROWIND_LV2_UI_LIBRARY, "urn:quenmoor:ferrowind", "urn:quenmoor:ferrowind#ui",
                                          setup);
    ui->settle(kPicture);
    return ui;
}

inline int channelDifference(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift : {0, 8, 16}) {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xffu) - static_cast<int>((b >> shift) & 0xffu));
        if (d > largest) largest = d;
    }
    return largest;
}

// The share of pixels that differ visibly: a new cairo or FreeType moves
// antialiased edges and glyphs a little, and nothing more.
inline double differingShare(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return 1.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += channelDifference(a.pixels[i], b.pixels[i]) > 48 ? 1u : 0u;
    return static_cast<double>(differing) / static_cast<double>(a.pixels.size());
}

// The pixels of a rectangle of a picture.
inline Image crop(const Image& image, int x, int y, int w, int h) {
    Image part;
    part.width = w;
    part.height = h;
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) part.pixels.push_back(image.at(column, row));
    return part;
}

}  // namespace ferrowind::ui::facetest
