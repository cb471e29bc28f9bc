// The painters of the face's parts. Each draws its part completely inside the
// part's rectangle (FaceLayout.h), in logical pixels, over the panel's background.
#pragma once

#include <cairo.h>

#include <cstddef>

#include "lv2ui/FaceLayout.h"
#include "lv2ui/FaceText.h"

namespace ferrowind::ui {

// The panel's finish behind every part; the same pixels whatever is clipped.
void paintPanelBackground(cairo_t* cr);
// The whole panel: background, edge and the rule between the two columns.
void paintPanel(cairo_t* cr);

void paintPlate(cairo_t* cr, const FaceText& text, const FaceState& face);
void paintCounter(cairo_t* cr, const FaceText& text, const FaceState& face);
void paintMeters(cairo_t* cr, const FaceText& text, const FaceState& face);
// A knob whole: its name, its dial and its value as the plug-in writes it.
void paintKnob(cairo_t* cr, const FaceText& text, const FaceState& face, const KnobPlace& knob);
void paintSelector(cairo_t* cr, const FaceText& text, const FaceState& face);
void paintPower(cairo_t* cr, const FaceText& text, const FaceState& face);

// A knob in its slot drawn in pieces, for faces that move the dial on its
// own: the engraved name, the dial with its scale, the value text, and where
// the dial and the value are drawn.
void paintKnobLabel(cairo_t* cr, const FaceText& text, const KnobSlot& slot, const char* name);
void paintKnobDial(cairo_t* cr, const KnobSlot& slot, const ControlFacts& facts, float value);
void paintKnobValue(cairo_t* cr, const FaceText& text, const KnobSlot& slot, const char* shown);
Rect knobDialRect(const KnobSlot& slot);
Rect knobValueRect(const KnobSlot& slot);

// Where the moving parts of the meters and the counter are drawn: the lit bar
// of a side (0 left, 1 right) with its glow, and the wheel at a position of
// the counter (0 leftmost).
Rect meterBarRect(int side);
Rect counterWheelRect(int position);

// The transport, which a running tape redraws at every picture: the deck
// without its moving parts is kept as an image for the fit and machine it was
// drawn for, and each side's hub (the whole open reel) as an image for every
// frame it has shown, so that a picture of running reels only copies images.
// The hub images are kept up to a fixed budget: a large face draws the frames
// past it each time instead of holding memory that grows with its area.
class ReelsLayer {
public:
    static constexpr std::size_t kHubCacheBytes = std::size_t{16} << 20;

    ReelsLayer() = default;
    ~ReelsLayer();
    ReelsLayer(const ReelsLayer&) = delete;
    ReelsLayer& operator=(const ReelsLayer&) = delete;

    void paint(cairo_t* cr, const FaceFit& fit, const FaceState& face);

private:
    void rebuild(const FaceFit& fit, int machine);
    void release();

    cairo_surface_t* hub(int side, int frame);

    cairo_surface_t* backdrop = nullptr;  // device pixels of the part's rectangle
    // Device pixels around the spindle's pixel, by side and hub frame; drawn when first shown.
    cairo_surface_t* hubs[2][kLastHubFrame + 1] = {};
    cairo_surface_t* scratch[2] = {};  // a frame past the budget, drawn afresh
    std::size_t cachedBytes = 0;
    int spriteHalf = 0;
    FaceFit fitted;
    int builtFor = -1;
};

// Colours the parts share.
inline constexpr unsigned kEngraving = 0xb9b0a0;  // labels cut into the panel
// The smallest labels, a size and a shade that still read at the natural size.
inline constexpr unsigned kSmallEngraving = 0xdcd3c1;
inline constexpr double kSmallLabelSize = 10.0;
inline constexpr unsigned kAmber = 0xffb238;      // lit values and pointers
inline constexpr unsigned kKnobValueColour = 0xf1e7cf;
// The power lever's axis, from the left edge of its part.
inline constexpr double kPowerLeverOffset = 25.0;
inline constexpr unsigned kGlassColour = 0x0d0c0b;

}  // namespace ferrowind::ui
