#include "modgui/PedalPictures.h"

#include <algorithm>
#include <stdexcept>

#include "lv2/ModguiFiles.h"
#include "lv2ui/Drawing.h"
#include "lv2ui/FacePainter.h"
#include "lv2ui/Painting.h"
#include "modgui/PedalLayout.h"

namespace ferrowind::modgui {

namespace {

using ui::FaceState;

// An image surface that frees itself.
class Picture {
public:
    Picture(int width, int height) : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}
    ~Picture() { cairo_surface_destroy(surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    cairo_surface_t* get() const { return surface; }

    // Copies the box of the pedal-sized picture from into this one at x, y.
    void copy(const Picture& from, const Box& box, int x, int y) {
        cairo_t* cr = cairo_create(surface);
        cairo_rectangle(cr, x, y, box.w, box.h);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, from.surface, x - box.x, y - box.y);
        cairo_paint(cr);
        cairo_destroy(cr);
    }

    void write(const std::string& dir, const std::string& name) const {
        const std::string path = dir + "/" + name;
        if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot write " + path);
    }

private:
    cairo_surface_t* surface;
};

const ui::FaceFit kPedalFit{kPedalScale, 0.0, 0.0};
// A context drawing in face pixels onto a pedal-sized picture.
cairo_t* faceContext(const Picture& picture) {
    cairo_t* cr = cairo_create(picture.get());
    cairo_scale(cr, kPedalScale, kPedalScale);
    return cr;
}

class Drawer {
public:
    Drawer() {
        if (!painter.hasText()) throw std::runtime_error("no font to draw the face's texts (fonts-dejavu-core)");
    }

    // The given parts of the face in state face, on a picture of the pedal's
    // size. The meters' red zone follows the machine and the knobs, which
    // pictures made once cannot: the pedal's meters go without it.
    void parts(Picture& picture, FaceState face, unsigned parts) {
        face.distortionZone = false;
        painter.paint(picture.get(), kPedalFit, face, parts);
    }

    void knobLabels(Picture& picture) {
        cairo_t* cr = faceContext(picture);
        for (const Knob& knob : pedalKnobs())
            ui::paintKnobLabel(cr, text, knob.slot, publishedParameter(knob.index).name);
        cairo_destroy(cr);
    }

    void knobDial(Picture& picture, const Knob& knob, float value) {
        cairo_t* cr = faceContext(picture);
        const ui::Rect dial = ui::knobDialRect(knob.slot);
        cairo_rectangle(cr, dial.x, dial.y, dial.w, dial.h);
        cairo_clip(cr);
        ui::paintPanelBackground(cr);
        ui::paintKnobDial(cr, knob.slot, ui::controlFacts(knob.index), value);
        cairo_destroy(cr);
    }

    // The value as the face writes it by the knob; only the screenshot has
    // it drawn, the page writes the host's text there.
    void knobValue(Picture& picture, const Knob& knob, float value) {
        char shown[32];
        ui::formatControlValue(ui::controlFacts(knob.index), value, shown, sizeof shown);
        cairo_t* cr = faceContext(picture);
        ui::paintKnobValue(cr, text, knob.slot, shown);
        cairo_destroy(cr);
    }

private:
    ui::FacePainter painter;
    ui::FaceText text;
};

void drawPanel(Drawer& drawer, const std::string& dir) {
    Picture panel(kPedalWidth, kPedalHeight);
    drawer.parts(panel, FaceState{}, ui::kAllParts & ~ui::kKnobParts);
    drawer.knobLabels(panel);
    panel.write(dir, kPanelPicture);

    Picture face(kPedalWidth, kPedalHeight);
    face.copy(panel, {0, 0, kPedalWidth, kPedalHeight}, 0, 0);
    for (const Knob& knob : pedalKnobs()) {
        const float value = publishedParameter(knob.index).defaultValue;
        drawer.knobDial(face, knob, value);
        drawer.knobValue(face, knob, value);
    }
    // Transparent outside the pedal's rounded corners, as the page shows it.
    Picture shot(kPedalWidth, kPedalHeight);
    cairo_t* corners = cairo_create(shot.get());
    ui::roundedRect(corners, 0.0, 0.0, kPedalWidth, kPedalHeight, kPedalCornerRadius);
    cairo_set_source_surface(corners, face.get(), 0.0, 0.0);
    cairo_fill(corners);
    cairo_destroy(corners);
    shot.write(dir, lv2::modgui::kScreenshot);

    // The whole face, as small as the hosts' lists show it.
    const double thumbnailScale = 64.0 / kPedalHeight;
    Picture thumbnail(static_cast<int>(kPedalWidth * thumbnailScale), 64);
    cairo_t* cr = cairo_create(thumbnail.get());
    cairo_scale(cr, thumbnailScale, thumbnailScale);
    cairo_set_source_surface(cr, shot.get(), 0.0, 0.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    thumbnail.write(dir, lv2::modgui::kThumbnail);
}

void drawKnobFilms(Drawer& drawer, const std::string& dir) {
    for (const Knob& knob : pedalKnobs()) {
        const PublishedParameter& p = publishedParameter(knob.index);
        const Box box = squareBox(ui::knobDialRect(knob.slot));
        Picture film(box.w * kKnobFrames, box.h);
        for (int k = 0; k < kKnobFrames; ++k) {
            Picture frame(kPedalWidth, kPedalHeight);
            const float value = p.minimum + (p.maximum - p.minimum) * static_cast<float>(k) / (kKnobFrames - 1);
            drawer.knobDial(frame, knob, value);
            film.copy(frame, box, k * box.w, 0);
        }
        film.write(dir, knobPicture(p.id));
    }
}

// Columns: the frames of one look; rows: the machines, each with its own deck.
void drawHubs(Drawer& drawer, const std::string& dir) {
    const Box halves[2] = {pedalBox(reelHalf(0)), pedalBox(reelHalf(1))};
    Picture sheets[2] = {{halves[0].w * kHubFramesPerLook, halves[0].h * ui::kMachineCount},
                         {halves[1].w * kHubFramesPerLook, halves[1].h * ui::kMachineCount}};
    for (int machine = 0; machine < ui::kMachineCount; ++machine) {
        const HubLook look = machine == ui::kReelMachine ? kReelHub : kCassetteHub;
        for (int frame = 0; frame < kHubFramesPerLook; ++frame) {
            FaceState face;
            face.machine = machine;
            face.hubFrame[0] = face.hubFrame[1] = look.firstFrame + frame;
            Picture picture(kPedalWidth, kPedalHeight);
            drawer.parts(picture, face, ui::kReelsPart);
            for (int side = 0; side < 2; ++side)
                sheets[side].copy(picture, halves[side], frame * halves[side].w, machine * halves[side].h);
        }
    }
    for (int side = 0; side < 2; ++side) sheets[side].write(dir, kHubPictures[side]);
}

void drawMeters(Drawer& drawer, const std::string& dir) {
    const Box bars[2] = {pedalBox(ui::meterBarRect(0)), pedalBox(ui::meterBarRect(1))};
    Picture strips[2] = {{bars[0].w * kMeterFrames, bars[0].h}, {bars[1].w * kMeterFrames, bars[1].h}};
    for (int n = 0; n < kMeterFrames; ++n) {
        FaceState face;
        // n segments lit: the reading that lights the n-th one and not the next.
        face.level[0] = face.level[1] = kMeterBottom + static_cast<float>(n);
        Picture picture(kPedalWidth, kPedalHeight);
        drawer.parts(picture, face, ui::kMetersPart);
        for (int side = 0; side < 2; ++side) strips[side].copy(picture, bars[side], n * bars[side].w, 0);
    }
    for (int side = 0; side < 2; ++side) strips[side].write(dir, kMeterPictures[side]);
}

void drawDigits(Drawer& drawer, const std::string& dir) {
    const Box wheel = pedalBox(ui::counterWheelRect(0));
    Picture strip(wheel.w * (kLastCounterDigit + 1), wheel.h);
    for (int digit = 0; digit <= kLastCounterDigit; ++digit) {
        FaceState face;
        for (int& d : face.digit) d = digit;
        Picture picture(kPedalWidth, kPedalHeight);
        drawer.parts(picture, face, ui::kCounterPart);
        strip.copy(picture, wheel, digit * wheel.w, 0);
    }
    strip.write(dir, kDigitPicture);
}

// Each row of the selector dark and lit: row m at columns 2m and 2m + 1.
void drawSelector(Drawer& drawer, const std::string& dir) {
    int cellWidth = 0, cellHeight = 0;
    for (int m = 0; m < ui::kMachineCount; ++m) {
        const Box row = pedalBox(ui::selectorRow(m));
        cellWidth = std::max(cellWidth, row.w);
        cellHeight = std::max(cellHeight, row.h);
    }
    Picture sheet(cellWidth * 2 * ui::kMachineCount, cellHeight);
    for (int chosen = 0; chosen < ui::kMachineCount; ++chosen) {
        FaceState face;
        face.machine = chosen;
        Picture picture(kPedalWidth, kPedalHeight);
        drawer.parts(picture, face, ui::kSelectorPart);
        for (int m = 0; m < ui::kMachineCount; ++m)
            sheet.copy(picture, pedalBox(ui::selectorRow(m)), (2 * m + (m == chosen ? 1 : 0)) * cellWidth, 0);
    }
    sheet.write(dir, kSelectorPicture);
}

// The name plate, which names the machine: one frame for each.
void drawPlates(Drawer& drawer, const std::string& dir) {
    const Box box = pedalBox(ui::kPlateRect);
    Picture strip(box.w, box.h * ui::kMachineCount);
    for (int machine = 0; machine < ui::kMachineCount; ++machine) {
        FaceState face;
        face.machine = machine;
        Picture picture(kPedalWidth, kPedalHeight);
        drawer.parts(picture, face, ui::kPlatePart);
        strip.copy(picture, box, 0, machine * box.h);
    }
    strip.write(dir, kPlatePicture);
}

// Off, then on.
void drawPower(Drawer& drawer, const std::string& dir) {
    const Box box = pedalBox(ui::kPowerRect);
    Picture strip(box.w * 2, box.h);
    for (int on = 0; on < 2; ++on) {
        FaceState face;
        face.power = on == 1;
        Picture picture(kPedalWidth, kPedalHeight);
        drawer.parts(picture, face, ui::kPowerPart);
        strip.copy(picture, box, on * box.w, 0);
    }
    strip.write(dir, kPowerPicture);
}

}  // namespace

std::string knobPicture(const char* id) { return std::string("knob-") + id + ".png"; }

void drawPictures(const std::string& dir) {
    Drawer drawer;
    drawPanel(drawer, dir);
    drawKnobFilms(drawer, dir);
    drawHubs(drawer, dir);
    drawMeters(drawer, dir);
    drawDigits(drawer, dir);
    drawSelector(drawer, dir);
    drawPower(drawer, dir);
    drawPlates(drawer, dir);
}

}  // namespace ferrowind::modgui
