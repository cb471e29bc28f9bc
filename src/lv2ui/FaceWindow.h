// The interface's X11 window and its event pump. It runs in the host's
// interface thread, on a display connection of its own, and never blocks:
// events are read only when XPending says they are there, and pictures are
// painted into a client-side image and copied out.
//
// The face is painted into the image part by part as values change, at most
// once per update period; exposure is answered from the image without painting.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "lv2ui/FacePainter.h"
#include "lv2ui/Playing.h"

// Xlib's types, named without its header: its macros (None, Status, Bool...)
// would clash with the plug-in's own names in files that include this one.
struct _XDisplay;
union _XEvent;

namespace ferrowind::ui {

using XWindowId = unsigned long;  // Xlib's Window

struct WindowSetup {
    XWindowId parent = 0;  // 0: a top-level window the host shows through showInterface
    double scale = 1.0;  // device pixels per logical pixel
    double updateRate = 1.0 / kFaceTickSeconds;  // pictures per second at most: the face's own tick
};

class FaceWindow {
public:
    // Null when the display cannot be opened.
    static std::unique_ptr<FaceWindow> open(const WindowSetup& setup, ControlSink& sink);
    ~FaceWindow();
    FaceWindow(const FaceWindow&) = delete;
    FaceWindow& operator=(const FaceWindow&) = delete;

    XWindowId id() const { return window; }
    int width() const { return size[0]; }
    int height() const { return size[1]; }

    void portEvent(std::uint32_t port, float value) { pending |= face.apply(port, value); }
    // Handles the events that have arrived and paints what is due; false once
    // the user has closed a top-level window.
    bool idle();
    void show(bool visible);

    const FaceState& state() const { return face; }

private:
    FaceWindow(_XDisplay* display, const WindowSetup& setup, ControlSink& sink);
    void handle(const _XEvent& event);
    void resize(int width, int height);
    void paintDue();
    void copyOut(int x, int y, int w, int h);

    _XDisplay* display;
    XWindowId window = 0;
    XWindowId parent;
    unsigned long closeAtom = 0;  // WM_DELETE_WINDOW for a top-level window
    int size[2] = {0, 0};
    double periodSeconds;
    double lastPaint = -1.0;
    bool closed = false;

    FaceState face;
    Playing playing;
    FacePainter painter;
    FaceFit fit;
    unsigned pending = kAllParts;
    cairo_surface_t* image = nullptr;  // the face as last painted, device pixels
    cairo_surface_t* target = nullptr;  // the window
};

}  // namespace ferrowind::ui
