// The LV2 interface's cost of a picture, painted into an image as the window
// does before copying it out: the whole face, and the parts that move while
// the tape runs (the reels and the meters), at 1x and 2x scale.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include "lv2ui/FacePainter.h"

namespace {

using namespace ferrowind;
using namespace ferrowind::ui;

void paintFace(benchmark::State& state, unsigned parts) {
    const double scale = static_cast<double>(state.range(0));
    const int width = static_cast<int>(kFaceWidth * scale), height = static_cast<int>(kFaceHeight * scale);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    const FaceFit fit = fitFace(width, height);
    FacePainter painter;
    FaceState face;
    face.machine = kReelMachine;  // the open reels are the costliest deck
    painter.paint(image, fit, face, kAllParts);
    int frame = 0;
    for (auto _ : state) {
        // A running tape: every picture shows new hub frames and levels.
        frame = (frame + 1) % 24;
        face.hubFrame[0] = kReelHub.firstFrame + frame;
        face.hubFrame[1] = kReelHub.firstFrame + (frame * 7) % 24;
        face.level[0] = -30.0f + static_cast<float>(frame);
        face.level[1] = -20.0f + static_cast<float>(frame) / 2.0f;
        painter.paint(image, fit, face, parts);
    }
    cairo_surface_destroy(image);
}

void FullPicture(benchmark::State& state) { paintFace(state, kAllParts); }
void ReelsAndMeters(benchmark::State& state) { paintFace(state, kReelsPart | kMetersPart); }

BENCHMARK(FullPicture)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(ReelsAndMeters)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
