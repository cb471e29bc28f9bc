// The interface library as an LV2 host embeds it, under an X server (Xvfb,
// started by with-xvfb): pictures of fixed states against committed
// references, partial and absent redraws, XTest gestures and the size options.
//
// FERROWIND_UPDATE_REFERENCES=1 rewrites the references from what is drawn.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "InterfaceFixture.h"
#include "lv2ui/Painting.h"

namespace ferrowind::ui {
namespace {

using namespace facetest;

// Every other pixel of every other row, averaged: a 2x picture as a 1x one.
Image halve(const Image& image) {
    Image half;
    half.width = image.width / 2;
    half.height = image.height / 2;
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            std::uint32_t pixel = 0;
            for (int shift : {0, 8, 16}) {
                unsigned sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) sum += (image.at(2 * x + dx, 2 * y + dy) >> shift) & 0xffu;
                pixel |= ((sum + 2u) / 4u) << shift;
            }
            half.pixels.push_back(pixel);
        }
    }
    return half;
}

bool insideAny(int x, int y, std::initializer_list<Rect> rects) {
    for (const Rect& r : rects)
        if (x >= std::floor(r.x) && x < std::ceil(r.x + r.w) && y >= std::floor(r.y) && y < std::ceil(r.y + r.h)) return true;
    return false;
}

struct State {
    const char* name;
    std::initializer_list<std::pair<std::uint32_t, float>> ports;
};

// Each machine; the power off; meters at -40, 0 and +12 dB; the counter at
// 123; hubs at frames 0 and 12 (and the reels' 24 and 36); every knob moved
// in one state or another.
const State kStates[] = {
    {"cassette", {{kTapePort, 0.0f}, {kHubLeftPort, 0.0f}, {kHubRightPort, 12.0f}}},
    {"reference",
     {{kTapePort, 1.0f}, {kLevelLeftPort, 0.0f}, {kLevelRightPort, -40.0f}, {kCounterUnitsPort, 3.0f},
      {kCounterTensPort, 2.0f}, {kCounterHundredsPort, 1.0f}, {kDrivePort, 6.0f}, {kHissPort, 100.0f}}},
    {"reel",
     {{kTapePort, 2.0f}, {kLevelLeftPort, 12.0f}, {kLevelRightPort, -6.5f}, {kHubLeftPort, 24.0f}, {kHubRightPort, 36.0f},
      {kVolumePort, -10.0f}, {kMixPort, 35.0f}, {kHissPort, 200.0f}, {kFlutterPort, 40.0f}}},
    {"power-off", {{kPowerPort, 0.0f}, {kLevelLeftPort, 0.0f}, {kLevelRightPort, 0.0f}}},
};

Image draw(Interface& ui, const State& state) {
    for (const auto& [port, value] : state.ports) ui.portEvent(port, value);
    ui.settle(kPicture);
    return ui.capture();
}

TEST(Interface, FixedStatesMatchTheirReferencePictures) {
    const bool update = std::getenv("FERROWIND_UPDATE_REFERENCES") != nullptr;
    for (const State& state : kStates) {
        SCOPED_TRACE(state.name);
        auto ui = load();
        const Image drawn = draw(*ui, state);
        const std::string reference = std::string(FERROWIND_UI_REFERENCES) + "/" + state.name + ".png";
        if (update) {
            ASSERT_TRUE(drawn.savePng(reference));
            continue;
        }
        const double share = differingShare(drawn, Image::loadPng(reference));
        if (share > 0.005) drawn.savePng(std::string(state.name) + "-drawn.png");
        EXPECT_LE(share, 0.005) << "differs from " << reference << "; drawn: " << state.name << "-drawn.png";
    }
}

TEST(Interface, HubPortsRedrawOnlyTheReelsAndSteadyPortsNothing) {
    auto ui = load();
    // Paint over the interface from the host's side: whatever the interface
    // draws from now on shows, everything else stays magenta.
    Display* display = ui->display();
    GC gc = XCreateGC(display, ui->widget(), 0, nullptr);
    XSetForeground(display, gc, kMagenta);
    XFillRectangle(display, ui->widget(), gc, 0, 0, 640, 320);
    XFreeGC(display, gc);
    ui->settle(kPicture);
    ui->portEvent(kLevelLeftPort, -40.0f);  // the value it has: nothing to draw
    ui->settle(kPicture);
    Image picture = ui->capture();
    for (std::uint32_t pixel : picture.pixels) ASSERT_EQ(pixel, kMagenta) << "drawn with nothing changed";

    ui->portEvent(kHubLeftPort, 5.0f);
    ui->portEvent(kHubRightPort, 7.0f);
    ui->settle(kPicture);
    picture = ui->capture();
    std::size_t drawnInside = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool reels = insideAny(x, y, {kReelsRect});
            if (!reels) {
                ASSERT_EQ(picture.at(x, y), kMagenta) << "drawn outside the reels at " << x << "," << y;
            }
            drawnInside += reels && picture.at(x, y) != kMagenta ? 1u : 0u;
        }
    }
    EXPECT_EQ(drawnInside, static_cast<std::size_t>(kReelsRect.w * kReelsRect.h));
}

TEST(Interface, PointerGesturesWriteTheControls) {
    auto ui = load();
    const auto settleWrites = [&ui] {
        ui->settle(0.02);
        return ui->takeWrites();
    };
    // A drag up on Drive raises it.
    const int driveX = static_cast<int>(kDriveRect.centreX()), driveY = static_cast<int>(kDriveRect.y + 40.0);
    ui->pointerTo(driveX, driveY);
    ui->press(1);
    for (int step = 1; step <= 4; ++step) ui->pointerTo(driveX, driveY - 10 * step);
    ui->release(1);
    auto writes = settleWrites();
    ASSERT_FALSE(writes.empty());
    for (const auto& w : writes) EXPECT_EQ(w.port, kDrivePort);
    EXPECT_NEAR(writes.back().value, 6.0f, 1e-3f);
    // A double-click returns it to 0 dB.
    ui->click(driveX, driveY);
    ui->click(driveX, driveY);
    writes = settleWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].port, kDrivePort);
    EXPECT_EQ(writes[0].value, 0.0f);
    // A click on a name selects that machine.
    const Rect reel = selectorRow(2);
    ui->click(static_cast<int>(reel.x + 80.0), static_cast<int>(reel.centreY()));
    writes = settleWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].port, kTapePort);
    EXPECT_EQ(writes[0].value, 2.0f);
    // A click on the switch toggles the power.
    ui->click(static_cast<int>(kPowerRect.x + kPowerLeverOffset), static_cast<int>(kPowerRect.centreY()));
    writes = settleWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].port, kPowerPort);
    EXPECT_EQ(writes[0].value, 0.0f);
    // With Shift held the wheel steps a tenth of a decibel.
    ui->shift(true);
    ui->click(driveX, driveY, 4);
    ui->shift(false);
    writes = settleWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_FLOAT_EQ(writes[0].value, 0.1f);
    // The wheel down on Mix takes a percent off its port.
    ui->click(static_cast<int>(kMixRect.centreX()), driveY, 5);
    writes = settleWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].port, kMixPort);
    EXPECT_FLOAT_EQ(writes[0].value, kMixFacts.defaultValue - 1.0f);
    // The compact knobs take the wheel on their names as on their dials.
    ui->click(static_cast<int>(kHissRect.x + kHissRect.w - 10.0), static_cast<int>(kHissRect.centreY()), 4);
    ui->click(static_cast<int>(kFlutterRect.x + 8.0), static_cast<int>(kFlutterRect.centreY()), 5);
    writes = settleWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].port, kHissPort);
    EXPECT_FLOAT_EQ(writes[0].value, kHissFacts.defaultValue + 1.0f);
    EXPECT_EQ(writes[1].port, kFlutterPort);
    EXPECT_FLOAT_EQ(writes[1].value, kFlutterFacts.defaultValue - 1.0f);
}

TEST(Interface, WithoutAParentTheHostShowsAndHidesItsWindow) {
    InterfaceSetup setup;
    setup.offerParent = false;
    auto ui = load(setup);
    const auto mapState = [&ui] {
        XWindowAttributes attributes{};
        XGetWindowAttributes(ui->display(), ui->widget(), &attributes);
        return attributes.map_state;
    };
    EXPECT_EQ(mapState(), IsUnmapped);
    ASSERT_TRUE(ui->show(true));
    ui->settle(kPicture);
    EXPECT_EQ(mapState(), IsViewable);
    ASSERT_TRUE(ui->show(false));
    ui->settle(kPicture);
    EXPECT_EQ(mapState(), IsUnmapped);
}

// Text hinted at twice the size and halved differs from text hinted at 1x along
// every glyph's edges: the share allowed grows with the face's text.
constexpr double kHalvedShare = 0.03;

TEST(Interface, LargerWindowsAndScaleTwoDrawTheWholeFace) {
    auto normal = load();
    const Image reference = normal->capture();
    EXPECT_EQ(normal->requestedWidth(), 640);
    EXPECT_EQ(normal->requestedHeight(), 320);

    {
        // (Its window lies over the other one while it lives: XGetImage sees only what shows.)
        InterfaceSetup hidpi;
        hidpi.scaleFactor = 2.0f;
        hidpi.parentWidth = 1280;
        hidpi.parentHeight = 640;
        auto doubled = load(hidpi);
        EXPECT_EQ(doubled->requestedWidth(), 1280);
        EXPECT_EQ(doubled->requestedHeight(), 640);
        EXPECT_LE(differingShare(halve(doubled->capture()), reference), kHalvedShare);
    }

    // A host that makes the window larger, and not in the face's aspect: the
    // face fills the width, centred, and the margins are painted too.
    normal->resizeParent(1280, 800);
    normal->settle(kPicture);
    const Image wide = normal->capture();
    ASSERT_EQ(wide.width, 1280);
    ASSERT_EQ(wide.height, 800);
    for (std::uint32_t pixel : wide.pixels) ASSERT_NE(pixel, kMagenta) << "a part of the window is not drawn";
    Image face;
    face.width = 1280;
    face.height = 640;
    face.pixels.assign(wide.pixels.begin() + 80 * 1280, wide.pixels.begin() + 720 * 1280);
    const double share = differingShare(halve(face), reference);
    if (share > kHalvedShare) wide.savePng("wide-drawn.png");
    EXPECT_LE(share, kHalvedShare) << "drawn: wide-drawn.png";
}

}  // namespace
}  // namespace ferrowind::ui
