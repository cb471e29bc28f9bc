// The interface's X11 window and its event pump. It runs in the host's
// interface thread, on a display connection of its own, and never blocks:
// events are read only when XPending says they are there, and pictures are
// painted into a client-side image and put into the window.
//
// The face is painted into the image part by part as values change, at most
// once per update period; exposure is answered from the image without painting.
//
// The window lives in the host's window, and the host may destroy that (and so
// the window) at any moment before cleanup: once the server reports the window
// destroyed, no request names it again. The window has a visual of its own
// (24-bit true colour, the image's pixels), whatever the parent's depth; on a
// screen that has none (16 bits a pixel), the screen's own true-colour visual,
// into whose pixels the painted parts are converted.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "lv2ui/FacePainter.h"
#include "lv2ui/GoneWindowErrors.h"
#include "lv2ui/Playing.h"
#include "lv2ui/VisualImage.h"

// Xlib's types, named without its header: its macros (None, Status, Bool...)
// would clash with the plug-in's own names in files that include this one.
struct _XGC;
struct _XImage;
union _XEvent;

namespace ferrowind::ui {

using XWindowId = unsigned long;  // Xlib's Window

struct WindowSetup {
    XWindowId parent = 0;  // 0: a top-level window the host shows through showInterface
    double scale = 1.0;  // device pixels per logical pixel
    double updateRate = 1.0 / kFaceTickSeconds;  // pictures per second at most: the face's own tick
};

// The smallest window the face takes, whatever the scale factor asks: a
// quarter of its natural size.
inline constexpr int kMinimumWidth = static_cast<int>(kFaceWidth / 4.0);
inline constexpr int kMinimumHeight = static_cast<int>(kFaceHeight / 4.0);
// The largest face drawn: a larger window shows it at this size, centred on
// the margin's colour, so that the memory held stays bounded.
inline constexpr double kLargestScale = 4.0;
// Pictures per second at the least, whatever ui:updateRate says.
inline constexpr double kSlowestUpdateRate = 1.0;

class FaceWindow final : private WindowKeeper {
public:
    // Null when the display cannot be opened or offers no true-colour visual
    // of 16 or 32 bits a pixel.
    static std::unique_ptr<FaceWindow> open(const WindowSetup& setup, ControlSink& sink);
    ~FaceWindow();
    FaceWindow(const FaceWindow&) = delete;
    FaceWindow& operator=(const FaceWindow&) = delete;

    XWindowId id() const { return window; }
    // The size the face asks of the host: its natural size at the scale factor.
    int preferredWidth() const { return preferred[0]; }
    int preferredHeight() const { return preferred[1]; }

    void portEvent(std::uint32_t port, float value) { pending |= face.apply(port, value); }
    // Handles the events that have arrived and paints what is due; false once
    // the user has closed a top-level window (until it is shown again) or the
    // window has been destroyed.
    bool idle();
    // False when there is no window left to show or hide: the host stops asking.
    bool show(bool visible);

    const FaceState& state() const { return face; }

private:
    bool forget(unsigned long resource) override;

    FaceWindow(_XDisplay* display, const WindowSetup& setup, ControlSink& sink);
    bool create(const WindowSetup& setup);
    // Events are read to the end of the queue before any request answers
    // them: a DestroyNotify behind an Expose or a parent's ConfigureNotify
    // must be heard before the window is named.
    void readEvents();
    void handle(const _XEvent& event);
    void answerEvents();
    void follow(XWindowId moved);
    void applySize();
    // An XImage over the painted pixels themselves, for a visual that shows them as they are.
    bool wrapImage(int w, int h);
    void releaseImage();
    void paintDue();
    void copyOut(int x, int y, int w, int h);

    _XDisplay* display;
    XWindowId window = 0;
    XWindowId parent = 0;  // 0 once destroyed
    XWindowId root = 0;
    // Every window named in a request: an error saying one is gone is the
    // host's doing, and is the window's to hear (GoneWindowErrors.h).
    std::vector<XWindowId> named;
    ErrorRoute errorRoute;
    bool windowAlive = false;
    unsigned long colormap = 0;
    bool ownColormap = false;
    void* visual = nullptr;  // Xlib's Visual
    int depth = 24;
    bool converting = false;  // the visual's pixels are not cairo's: they go through `converted`
    VisualImage converted;
    _XGC* gc = nullptr;
    unsigned long closeAtom = 0;  // WM_DELETE_WINDOW for a top-level window
    int preferred[2] = {0, 0};
    int size[2] = {0, 0};    // the window's, as last configured
    int wanted[2] = {0, 0};  // as the server last reported it; applied before painting
    // What the events read ask for, answered once the queue is empty.
    int parentSize[2] = {0, 0};  // the parent's new size to follow; 0: none
    XWindowId newParent = 0;     // reparented into it; 0: not
    int exposed[4] = {0, 0, 0, 0};  // left, top, right, bottom of what was exposed
    double periodSeconds;
    double lastPaint = -1.0;
    bool closed = false;

    FaceState face;
    Playing playing;
    FacePainter painter;
    FaceFit fit;  // within the image
    unsigned pending = kAllParts;
    // The face as last painted, device pixels; at most the largest face, and
    // placed at imageX, imageY in the window.
    cairo_surface_t* image = nullptr;
    _XImage* ximage = nullptr;  // the same pixels as Xlib puts them (when not converting)
    int imageX = 0, imageY = 0, imageW = 0, imageH = 0;
};

}  // namespace ferrowind::ui
