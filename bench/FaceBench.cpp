// The LV2 interface's cost of a picture, painted into an image as the window
// does before copying it out: the whole face, and the parts that move while
// the tape runs (the reels and the meters), at 1x and 2x scale. Then the
// window's first picture at large sizes and the memory it holds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

// The face's definitions before Xlib's header, whose macros (None) would clash.
#include "lv2ui/FacePainter.h"
#include "lv2ui/FaceWindow.h"

#include <X11/Xlib.h>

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

// The window as a host embeds it, under the X server DISPLAY names (run the
// bench through tests/lv2ui/with-xvfb): the first picture of a large window,
// from instantiation to the picture handed to the server, and the memory held
// while the window is large and after it is small again.
namespace window {

class NoControls final : public ControlSink {
public:
    void write(std::uint32_t, float) override {}
};

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The host's side: its own connection and the window it offers as the parent.
struct Host {
    Display* display = XOpenDisplay(nullptr);
    Window parent = 0;

    Host(int width, int height) {
        if (display == nullptr) return;
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
    }
    ~Host() {
        if (display == nullptr) return;
        XDestroyWindow(display, parent);
        XCloseDisplay(display);
    }
    void resize(int width, int height) {
        XResizeWindow(display, parent, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(display, False);
    }
};

// Idle calls for a while, as a host's interface thread makes them.
void idleFor(FaceWindow& face, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        face.idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void FirstPicture(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    NoControls controls;
    for (auto _ : state) {
        state.PauseTiming();
        Host host(width, height);
        if (host.display == nullptr) {
            state.SkipWithError("no X display");
            break;
        }
        WindowSetup setup;
        setup.parent = host.parent;
        state.ResumeTiming();
        auto face = FaceWindow::open(setup, controls);
        face->idle();
        state.PauseTiming();
        face.reset();
        state.ResumeTiming();
    }
}

void MemoryHeld(benchmark::State& state) {
    NoControls controls;
    for (auto _ : state) {
        Host host(640, 320);
        if (host.display == nullptr) {
            state.SkipWithError("no X display");
            break;
        }
        WindowSetup setup;
        setup.parent = host.parent;
        auto face = FaceWindow::open(setup, controls);
        face->portEvent(kTapePort, static_cast<float>(kReelMachine));  // the largest hub images
        idleFor(*face, 0.1);
        const long base = residentBytes();
        const auto runTape = [&face](double seconds) {
            // Every hub frame shown, each side, as a running tape shows them.
            for (int frame = 0; frame < kHubFramesPerLook; ++frame) {
                face->portEvent(kHubLeftPort, static_cast<float>(kReelHub.firstFrame + frame));
                face->portEvent(kHubRightPort, static_cast<float>(kReelHub.firstFrame + (frame * 7) % kHubFramesPerLook));
                idleFor(*face, seconds);
            }
        };
        long at4k = 0, atLargest = 0;
        for (int round = 0; round < 5; ++round) {
            host.resize(3840, 2160);
            runTape(0.045);
            at4k = std::max(at4k, residentBytes() - base);
            host.resize(10000, 10000);
            runTape(0.045);
            atLargest = std::max(atLargest, residentBytes() - base);
            host.resize(1280, 640);
            idleFor(*face, 0.1);
        }
        host.resize(640, 320);
        idleFor(*face, 0.1);
        state.counters["base_MB"] = static_cast<double>(base) / 1048576.0;
        state.counters["at_3840x2160_MB"] = static_cast<double>(at4k) / 1048576.0;
        state.counters["at_10000x10000_MB"] = static_cast<double>(atLargest) / 1048576.0;
        state.counters["back_at_640x320_MB"] = static_cast<double>(residentBytes() - base) / 1048576.0;
    }
}

BENCHMARK(FirstPicture)->Args({640, 320})->Args({3840, 2160})->Args({10000, 10000})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MemoryHeld)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace window
