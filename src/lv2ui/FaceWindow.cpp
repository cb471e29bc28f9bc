#include "lv2ui/FaceWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>

#include <cmath>
#include <ctime>

namespace ferrowind::ui {

namespace {

constexpr long kEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Button buttonOf(unsigned button) {
    switch (button) {
        case Button1: return Button::Primary;
        case Button4: return Button::WheelUp;
        case Button5: return Button::WheelDown;
        default: return Button::Other;
    }
}

}  // namespace

std::unique_ptr<FaceWindow> FaceWindow::open(const WindowSetup& setup, ControlSink& sink) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    return std::unique_ptr<FaceWindow>(new FaceWindow(display, setup, sink));
}

FaceWindow::FaceWindow(Display* connection, const WindowSetup& setup, ControlSink& sink)
    : display(connection),
      parent(setup.parent != 0 ? setup.parent : DefaultRootWindow(connection)),
      periodSeconds(setup.updateRate > 0.0 ? 1.0 / setup.updateRate : kFaceTickSeconds),
      playing(face, sink) {
    const double scale = setup.scale > 0.0 ? setup.scale : 1.0;
    size[0] = static_cast<int>(std::lround(kFaceWidth * scale));
    size[1] = static_cast<int>(std::lround(kFaceHeight * scale));
    XSetWindowAttributes attributes{};
    attributes.event_mask = kEvents;
    attributes.background_pixmap = None;  // no flash of background before the face is copied out
    window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(size[0]), static_cast<unsigned>(size[1]), 0,
                           CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixmap, &attributes);
    // The host may resize the window it gave us; the face follows it.
    if (setup.parent != 0) XSelectInput(display, parent, StructureNotifyMask);

    XSizeHints hints{};
    hints.flags = PSize | PMinSize | PAspect;
    hints.width = size[0];
    hints.height = size[1];
    hints.min_width = static_cast<int>(kFaceWidth / 2.0);
    hints.min_height = static_cast<int>(kFaceHeight / 2.0);
    hints.min_aspect.x = hints.max_aspect.x = static_cast<int>(kFaceWidth);
    hints.min_aspect.y = hints.max_aspect.y = static_cast<int>(kFaceHeight);
    XSetWMNormalHints(display, window, &hints);
    XStoreName(display, window, "Ferro Wind");
    if (setup.parent == 0) {
        Atom close = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &close, 1);
        closeAtom = close;
    } else {
        XMapRaised(display, window);
    }
    resize(size[0], size[1]);
    XFlush(display);
}

FaceWindow::~FaceWindow() {
    if (target != nullptr) cairo_surface_destroy(target);
    if (image != nullptr) cairo_surface_destroy(image);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

void FaceWindow::show(bool visible) {
    if (visible) {
        XMapRaised(display, window);
    } else {
        XUnmapWindow(display, window);
    }
    XFlush(display);
}

void FaceWindow::resize(int width, int height) {
    if (width < 1 || height < 1) return;
    if (image != nullptr && width == size[0] && height == size[1]) return;
    size[0] = width;
    size[1] = height;
    if (image != nullptr) cairo_surface_destroy(image);
    image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (target == nullptr) {
        target = cairo_xlib_surface_create(display, window, DefaultVisual(display, DefaultScreen(display)), width, height);
    } else {
        cairo_xlib_surface_set_size(target, width, height);
    }
    fit = fitFace(width, height);
    pending = kAllParts;
}

void FaceWindow::copyOut(int x, int y, int w, int h) {
    cairo_t* cr = cairo_create(target);
    cairo_set_source_surface(cr, image, 0.0, 0.0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

void FaceWindow::handle(const _XEvent& event) {
    switch (event.type) {
        case Expose:
            // Painted parts are in the image; what is still pending comes with the next picture.
            copyOut(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
            break;
        case ConfigureNotify:
            if (event.xconfigure.window == window) {
                resize(event.xconfigure.width, event.xconfigure.height);
            } else if (event.xconfigure.window == parent && event.xconfigure.width > 0 && event.xconfigure.height > 0) {
                XResizeWindow(display, window, static_cast<unsigned>(event.xconfigure.width),
                              static_cast<unsigned>(event.xconfigure.height));
            }
            break;
        case ButtonPress:
            pending |= playing.press(fit.toFaceX(event.xbutton.x), fit.toFaceY(event.xbutton.y), buttonOf(event.xbutton.button),
                                     (event.xbutton.state & ShiftMask) != 0, static_cast<std::int64_t>(event.xbutton.time));
            break;
        case MotionNotify:
            pending |= playing.motion(fit.toFaceX(event.xmotion.x), fit.toFaceY(event.xmotion.y),
                                      (event.xmotion.state & ShiftMask) != 0);
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1) playing.release();
            break;
        case ClientMessage:
            if (closeAtom != 0 && static_cast<Atom>(event.xclient.data.l[0]) == closeAtom) closed = true;
            break;
        default:
            break;
    }
}

void FaceWindow::paintDue() {
    if (pending == 0) return;
    const double now = monotonicSeconds();
    if (lastPaint >= 0.0 && now - lastPaint < periodSeconds) return;
    lastPaint = now;
    const unsigned parts = pending;
    pending = 0;
    painter.paint(image, fit, face, parts);
    if ((parts & kPanelPart) != 0) {
        copyOut(0, 0, size[0], size[1]);
    } else {
        for (unsigned bit = 1; bit < kPanelPart; bit <<= 1) {
            if ((parts & bit) == 0) continue;
            int x, y, w, h;
            deviceRect(fit, static_cast<FacePart>(bit), x, y, w, h);
            copyOut(x, y, w, h);
        }
    }
}

bool FaceWindow::idle() {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
    paintDue();
    XFlush(display);
    return !closed;
}

}  // namespace ferrowind::ui
