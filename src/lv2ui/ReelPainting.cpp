// The transport: a cassette behind the deck's window for the two cassette
// machines, two open reels for the reel-to-reel. The hubs (and the whole open
// reels) turn clockwise with the hub ports.
#include <cmath>
#include <initializer_list>

#include "lv2ui/Drawing.h"
#include "lv2ui/FaceLayout.h"
#include "lv2ui/MappedImage.h"
#include "lv2ui/Painting.h"

namespace ferrowind::ui {

namespace {

constexpr double kDegrees = M_PI / 180.0;
constexpr unsigned kTapeBrown = 0x4b2f1f;

void paintTapePack(cairo_t* cr, double x, double y, double radius) {
    cairo_arc(cr, x, y, radius, 0.0, 2.0 * M_PI);
    cairo_pattern_t* sheen = cairo_pattern_create_radial(x - radius * 0.3, y - radius * 0.3, radius * 0.1, x, y, radius);
    addStop(sheen, 0.0, 0x6d4a33);
    addStop(sheen, 1.0, 0x3a2417);
    cairo_set_source(cr, sheen);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);
    // Wound layers catch the light in faint rings.
    cairo_set_line_width(cr, 0.6);
    setColour(cr, 0xffffff, 0.05);
    for (double ring = radius * 0.55; ring < radius; ring += 5.0) {
        cairo_arc(cr, x, y, ring, 0.0, 2.0 * M_PI);
        cairo_stroke(cr);
    }
}

// Where the cassette sits in the deck's window, and its hubs.
constexpr double kShellWidth = 276.0, kShellHeight = 172.0;
constexpr double kShellX = kReelsRect.x + (kReelsRect.w - kShellWidth) / 2.0, kShellY = kReelsRect.y + 8.0;
constexpr double kCassetteHubY = kShellY + 78.0, kCassetteHubDx = 66.0, kCassetteHubRadius = 14.0;
// The open reels' spindles and flanges.
constexpr double kReelY = kReelsRect.y + 84.0, kReelDx = kReelsRect.w / 2.0 - 84.0, kFlange = 74.0;

// A cassette hub at the origin: a white sprocket with six teeth.
void paintCassetteHubSprite(cairo_t* cr) {
    cairo_arc(cr, 0.0, 0.0, kCassetteHubRadius, 0.0, 2.0 * M_PI);
    cairo_arc_negative(cr, 0.0, 0.0, 9.5, 2.0 * M_PI, 0.0);
    cairo_pattern_t* white = cairo_pattern_create_linear(-14.0, -14.0, 14.0, 14.0);
    addStop(white, 0.0, 0xf7f4ec);
    addStop(white, 1.0, 0xb9b4a8);
    cairo_set_source(cr, white);
    cairo_fill(cr);
    cairo_pattern_destroy(white);
    for (int k = 0; k < 6; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, k * 60.0 * kDegrees);
        cairo_rectangle(cr, -1.6, -10.0, 3.2, 4.2);
        setColour(cr, 0xe9e5da);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // One tooth marked, so that the turning reads at a glance.
    cairo_rectangle(cr, -1.6, -10.0, 3.2, 4.2);
    setColour(cr, kAmber);
    cairo_fill(cr);
}

// The cassette without its hubs: the shell, the label, the window onto the tape.
void paintCassetteBackdrop(cairo_t* cr, bool reference) {
    const double x = kShellX, y = kShellY, w = kShellWidth, h = kShellHeight;
    const double cx = kReelsRect.centreX(), hubY = kCassetteHubY, hubDx = kCassetteHubDx;

    roundedRect(cr, x + 2.0, y + 3.0, w, h, 9.0);
    setColour(cr, 0x000000, 0.5);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, 9.0);
    fillVertical(cr, y, y + h, reference ? 0x2b2b2d : 0x55585e, reference ? 0x121214 : 0x34363b);
    // The label, with the machine's stripe.
    const double lx = x + 14.0, ly = y + 12.0, lw = w - 28.0, lh = 104.0;
    roundedRect(cr, lx, ly, lw, lh, 5.0);
    setColour(cr, reference ? 0x1d1c1a : 0xeee4cc);
    cairo_fill(cr);
    cairo_rectangle(cr, lx, ly + 16.0, lw, 7.0);
    setColour(cr, reference ? 0xc9a54a : 0xd9622b);
    cairo_fill(cr);
    cairo_rectangle(cr, lx, ly + 25.0, lw, 3.0);
    setColour(cr, reference ? 0x8a6f2c : 0xe9a23b);
    cairo_fill(cr);
    // The window onto the tape between the hubs, and the hubs' dark openings.
    roundedRect(cr, cx - hubDx - 26.0, hubY - 25.0, 2.0 * hubDx + 52.0, 50.0, 24.0);
    setColour(cr, 0x0c0b0a);
    cairo_fill(cr);
    cairo_save(cr);
    roundedRect(cr, cx - hubDx - 26.0, hubY - 25.0, 2.0 * hubDx + 52.0, 50.0, 24.0);
    cairo_clip(cr);
    paintTapePack(cr, cx - hubDx, hubY, 44.0);
    paintTapePack(cr, cx + hubDx, hubY, 30.0);
    cairo_restore(cr);
    for (double hx : {cx - hubDx, cx + hubDx}) {
        cairo_arc(cr, hx, hubY, 19.0, 0.0, 2.0 * M_PI);
        setColour(cr, 0x000000, 0.55);
        cairo_fill(cr);
    }
    roundedRect(cr, cx - hubDx - 26.0, hubY - 25.0, 2.0 * hubDx + 52.0, 50.0, 24.0);
    setColour(cr, 0xffffff, 0.25);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // The trapezoid at the bottom, where the tape meets the heads, and the screws.
    cairo_move_to(cr, x + 44.0, y + h);
    cairo_line_to(cr, x + 58.0, y + h - 36.0);
    cairo_line_to(cr, x + w - 58.0, y + h - 36.0);
    cairo_line_to(cr, x + w - 44.0, y + h);
    cairo_close_path(cr);
    setColour(cr, 0x000000, 0.28);
    cairo_fill(cr);
    for (int k = 0; k < 4; ++k) cairo_rectangle(cr, x + 78.0 + k * 36.0, y + h - 20.0, 12.0, 12.0);
    setColour(cr, 0x000000, 0.5);
    cairo_fill(cr);
    paintScrew(cr, x + 10.0, y + 10.0, 3.5, 0.4);
    paintScrew(cr, x + w - 10.0, y + 10.0, 3.5, 1.4);
    paintScrew(cr, x + 10.0, y + h - 10.0, 3.5, 2.4);
    paintScrew(cr, x + w - 10.0, y + h - 10.0, 3.5, 0.9);
    paintScrew(cr, cx, y + h - 26.0, 3.5, 1.9);
    // A glint across the shell.
    cairo_move_to(cr, x + w * 0.55, y);
    cairo_line_to(cr, x + w * 0.75, y);
    cairo_line_to(cr, x + w * 0.45, y + h);
    cairo_line_to(cr, x + w * 0.25, y + h);
    cairo_close_path(cr);
    setColour(cr, 0xffffff, 0.04);
    cairo_fill(cr);
}

// An open reel at the origin: an aluminium flange with three windows onto the
// tape and the hub, which turn together.
void paintOpenReelSprite(cairo_t* cr) {
    constexpr double kInner = 24.0, kOuter = 64.0, kWindow = 74.0 * kDegrees;
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_arc(cr, 0.0, 0.0, kFlange, 0.0, 2.0 * M_PI);
    for (int k = 0; k < 3; ++k) {
        const double middle = (k * 120.0 - 90.0) * kDegrees;
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.0, 0.0, kOuter, middle - kWindow / 2.0, middle + kWindow / 2.0);
        cairo_arc_negative(cr, 0.0, 0.0, kInner, middle + kWindow / 2.0 + 0.25, middle - kWindow / 2.0 - 0.25);
        cairo_close_path(cr);
    }
    cairo_pattern_t* metal = cairo_pattern_create_linear(-kFlange, -kFlange, kFlange, kFlange);
    addStop(metal, 0.0, 0xe6e5e1);
    addStop(metal, 0.5, 0xa9a8a3);
    addStop(metal, 1.0, 0x74736f);
    cairo_set_source(cr, metal);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(metal);
    setColour(cr, 0x000000, 0.35);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The hub: a dark cap with the spindle's three keys.
    cairo_arc(cr, 0.0, 0.0, 15.0, 0.0, 2.0 * M_PI);
    fillVertical(cr, -15.0, 15.0, 0x4a4845, 0x1e1d1b);
    for (int k = 0; k < 3; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, k * 120.0 * kDegrees);
        cairo_rectangle(cr, -2.0, -13.0, 4.0, 7.0);
        setColour(cr, 0xcfcdc7);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_arc(cr, 0.0, 0.0, 4.0, 0.0, 2.0 * M_PI);
    setColour(cr, 0xd9d7d0);
    cairo_fill(cr);
    // A mark on the flange, so that the turning reads at a glance.
    cairo_arc(cr, 0.0, -kFlange + 5.0, 2.2, 0.0, 2.0 * M_PI);
    setColour(cr, kAmber);
    cairo_fill(cr);
}

// The deck under the open reels: the tape path, guides, head, shadows and packs.
void paintReelDeckBackdrop(cairo_t* cr) {
    const Rect& r = kReelsRect;
    const double y = kReelY, left = r.centreX() - kReelDx, right = r.centreX() + kReelDx;
    const double guideY = r.y + r.h - 20.0;
    cairo_move_to(cr, left - 62.0, y);
    cairo_line_to(cr, r.x + 20.0, guideY);
    cairo_line_to(cr, r.x + r.w - 20.0, guideY);
    cairo_line_to(cr, right + 44.0, y);
    setColour(cr, kTapeBrown);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    for (double gx : {r.x + 20.0, r.x + r.w - 20.0}) {
        cairo_arc(cr, gx, guideY, 6.0, 0.0, 2.0 * M_PI);
        fillVertical(cr, guideY - 6.0, guideY + 6.0, 0xe0ded8, 0x6d6b66);
    }
    roundedRect(cr, r.centreX() - 24.0, guideY - 4.0, 48.0, 16.0, 3.0);
    fillVertical(cr, guideY - 4.0, guideY + 12.0, 0xd6d4ce, 0x77756f);
    for (double x : {left, right}) {
        cairo_arc(cr, x + 2.0, y + 3.0, kFlange, 0.0, 2.0 * M_PI);
        setColour(cr, 0x000000, 0.45);
        cairo_fill(cr);
    }
    paintTapePack(cr, left, y, 62.0);
    paintTapePack(cr, right, y, 44.0);
}

}  // namespace

ReelsLayer::~ReelsLayer() { release(); }

void ReelsLayer::release() {
    if (backdrop != nullptr) cairo_surface_destroy(backdrop);
    backdrop = nullptr;
    for (auto& side : hubs) {
        for (cairo_surface_t*& image : side) {
            if (image != nullptr) cairo_surface_destroy(image);
            image = nullptr;
        }
    }
    for (cairo_surface_t*& image : scratch) {
        if (image != nullptr) cairo_surface_destroy(image);
        image = nullptr;
    }
    cachedBytes = 0;
}

namespace {

double spindleX(bool reels, int side) {
    const double spread = reels ? kReelDx : kCassetteHubDx;
    return kReelsRect.centreX() + (side == 0 ? -spread : spread);
}

double spindleY(bool reels) { return reels ? kReelY : kCassetteHubY; }

}  // namespace

void ReelsLayer::rebuild(const FaceFit& fit, int machine) {
    release();
    fitted = fit;
    builtFor = machine;
    int x, y, w, h;
    deviceRect(fit, kReelsPart, x, y, w, h);
    backdrop = createMappedImage(CAIRO_FORMAT_RGB24, w, h);
    if (backdrop == nullptr) return;
    cairo_t* cr = cairo_create(backdrop);
    cairo_translate(cr, fit.offsetX - x, fit.offsetY - y);
    cairo_scale(cr, fit.scale, fit.scale);
    paintPanelBackground(cr);
    paintWell(cr, kReelsRect.x, kReelsRect.y, kReelsRect.w, kReelsRect.h, 8.0, 0x161412);
    if (machine == kReelMachine) {
        paintReelDeckBackdrop(cr);
    } else {
        paintCassetteBackdrop(cr, machine == 1);
    }
    cairo_destroy(cr);
    const double radius = machine == kReelMachine ? kFlange : kCassetteHubRadius;
    spriteHalf = static_cast<int>(std::ceil(radius * fit.scale)) + 2;
}

cairo_surface_t* ReelsLayer::hub(int side, int frame) {
    const bool reels = builtFor == kReelMachine;
    const double deviceX = fitted.offsetX + spindleX(reels, side) * fitted.scale;
    const double deviceY = fitted.offsetY + spindleY(reels) * fitted.scale;
    // Where both spindles fall alike within their pixels (at whole scales),
    // both sides show the same images.
    const double otherX = fitted.offsetX + spindleX(reels, 0) * fitted.scale;
    if (deviceX - std::floor(deviceX) == otherX - std::floor(otherX)) side = 0;
    cairo_surface_t*& cached = hubs[side][frame];
    if (cached != nullptr) return cached;
    // Kept while the cache has room; past it a frame is drawn afresh each
    // time into the side's scratch image, which a large face makes worth it.
    const std::size_t bytes = static_cast<std::size_t>(4 * 2 * spriteHalf) * static_cast<std::size_t>(2 * spriteHalf);
    cairo_surface_t* image = nullptr;
    if (cachedBytes + bytes <= kHubCacheBytes) {
        cached = createMappedImage(CAIRO_FORMAT_ARGB32, 2 * spriteHalf, 2 * spriteHalf);
        if (cached != nullptr) cachedBytes += bytes;
        image = cached;
    } else {
        if (scratch[side] == nullptr) scratch[side] = createMappedImage(CAIRO_FORMAT_ARGB32, 2 * spriteHalf, 2 * spriteHalf);
        image = scratch[side];
    }
    if (image == nullptr) return nullptr;
    cairo_t* cr = cairo_create(image);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // The spindle where it falls within its pixel, so that the image is copied whole pixels.
    cairo_translate(cr, spriteHalf + deviceX - std::floor(deviceX), spriteHalf + deviceY - std::floor(deviceY));
    cairo_scale(cr, fitted.scale, fitted.scale);
    cairo_rotate(cr, hubAngleDegrees(frame) * kDegrees);
    if (reels) {
        paintOpenReelSprite(cr);
    } else {
        paintCassetteHubSprite(cr);
    }
    cairo_destroy(cr);
    return image;
}

void ReelsLayer::paint(cairo_t* cr, const FaceFit& fit, const FaceState& face) {
    if (backdrop == nullptr || builtFor != face.machine || fit.scale != fitted.scale || fit.offsetX != fitted.offsetX ||
        fit.offsetY != fitted.offsetY)
        rebuild(fit, face.machine);
    if (backdrop == nullptr) return;  // no memory for it: the part stays as it was
    int x, y, w, h;
    deviceRect(fit, kReelsPart, x, y, w, h);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, backdrop, x, y);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    const bool reels = face.reelMachine();
    for (int side = 0; side < 2; ++side) {
        const double left = std::floor(fit.offsetX + spindleX(reels, side) * fit.scale) - spriteHalf;
        const double top = std::floor(fit.offsetY + spindleY(reels) * fit.scale) - spriteHalf;
        cairo_surface_t* sprite = hub(side, face.hubFrame[side]);
        if (sprite == nullptr) continue;
        cairo_set_source_surface(cr, sprite, left, top);
        cairo_rectangle(cr, left, top, 2 * spriteHalf, 2 * spriteHalf);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace ferrowind::ui
