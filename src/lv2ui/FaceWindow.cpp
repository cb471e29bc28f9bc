#include "lv2ui/FaceWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "lv2ui/MappedImage.h"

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

// A 24-bit true-colour visual whose pixels are cairo's RGB24 words: the
// default one where it is such, whatever depth the parent has.
Visual* imageVisual(Display* display, int screen) {
    XVisualInfo wanted{};
    wanted.screen = screen;
    wanted.depth = 24;
    wanted.c_class = TrueColor;
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(display, VisualScreenMask | VisualDepthMask | VisualClassMask, &wanted, &count);
    Visual* chosen = nullptr;
    for (int i = 0; i < count; ++i) {
        const XVisualInfo& v = found[i];
        if (v.red_mask != 0xff0000 || v.green_mask != 0xff00 || v.blue_mask != 0xff) continue;
        if (chosen == nullptr || v.visual == DefaultVisual(display, screen)) chosen = v.visual;
    }
    if (found != nullptr) XFree(found);
    return chosen;
}

int nativeByteOrder() {
    const std::uint16_t probe = 1;
    return *reinterpret_cast<const unsigned char*>(&probe) == 1 ? LSBFirst : MSBFirst;
}

}  // namespace

std::unique_ptr<FaceWindow> FaceWindow::open(const WindowSetup& setup, ControlSink& sink) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return nullptr;
    std::unique_ptr<FaceWindow> face(new FaceWindow(display, setup, sink));
    if (!face->create(setup)) return nullptr;
    return face;
}

FaceWindow::FaceWindow(Display* connection, const WindowSetup& setup, ControlSink& sink)
    : display(connection),
      // At least one picture a second, whatever rate the host asks for: a
      // vanishing rate would leave the face still for ever after its first.
      periodSeconds(setup.updateRate > 0.0 ? 1.0 / std::max(setup.updateRate, kSlowestUpdateRate) : kFaceTickSeconds),
      playing(face, sink) {
    routeGoneWindowErrors(errorRoute, display, this);
}

bool FaceWindow::create(const WindowSetup& setup) {
    // The window, its visual and its colormap belong to the parent's screen,
    // which need not be the display's default one.
    int screen = DefaultScreen(display);
    const double scale = setup.scale > 0.0 ? setup.scale : 1.0;
    preferred[0] = std::max(static_cast<int>(std::lround(std::min(kFaceWidth * scale, 32767.0))), kMinimumWidth);
    preferred[1] = std::max(static_cast<int>(std::lround(std::min(kFaceHeight * scale, 32767.0))), kMinimumHeight);
    int width = preferred[0], height = preferred[1];
    if (setup.parent != 0) {
        // The host may resize its window at any moment: its changes are
        // heard from before its size is read, so that none falls between.
        parent = setup.parent;
        named.push_back(parent);
        XSelectInput(display, parent, StructureNotifyMask);
        XWindowAttributes given{};
        if (XGetWindowAttributes(display, parent, &given) == 0 || parent == 0 || given.c_class != InputOutput) {
            parent = 0;
            return false;
        }
        // A host that has already sized its window gets a face that fills it.
        if (given.width >= kMinimumWidth && given.height >= kMinimumHeight) {
            width = given.width;
            height = given.height;
        }
        screen = XScreenNumberOfScreen(given.screen);
    }
    root = RootWindow(display, screen);
    visual = imageVisual(display, screen);
    if (visual == nullptr) {
        // No visual shows cairo's words as they are: the screen's own, converted into.
        visual = DefaultVisual(display, screen);
        depth = DefaultDepth(display, screen);
        if (!VisualImage::supports(display, visual, depth)) return false;
        converting = true;
        converted.design(visual);
    }
    auto* chosen = static_cast<Visual*>(visual);
    ownColormap = chosen != DefaultVisual(display, screen);
    colormap = ownColormap ? XCreateColormap(display, root, chosen, AllocNone) : DefaultColormap(display, screen);

    XSetWindowAttributes attributes{};
    attributes.event_mask = kEvents;
    attributes.background_pixmap = None;  // no flash of background before the face is put in
    attributes.border_pixel = 0;
    attributes.colormap = colormap;
    window = XCreateWindow(display, setup.parent != 0 ? parent : root, 0, 0, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, depth, InputOutput, chosen,
                           CWEventMask | CWBackPixmap | CWBorderPixel | CWColormap, &attributes);
    named.push_back(window);
    windowAlive = true;
    // The GC is made on a pixmap of the window's depth, not on the window, so
    // that it is valid (and freed without an error) whatever becomes of the window.
    XGCValues values{};
    values.foreground = converting ? converted.pixelOf(kMarginColour) : kMarginColour;
    values.graphics_exposures = False;
    const Pixmap depthSample = XCreatePixmap(display, root, 1, 1, static_cast<unsigned>(depth));
    gc = XCreateGC(display, depthSample, GCForeground | GCGraphicsExposures, &values);
    XFreePixmap(display, depthSample);

    XSizeHints hints{};
    hints.flags = PSize | PMinSize | PAspect;
    hints.width = preferred[0];
    hints.height = preferred[1];
    hints.min_width = kMinimumWidth;
    hints.min_height = kMinimumHeight;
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
    wanted[0] = width;
    wanted[1] = height;
    // One round trip: a parent gone before the window was made (or with it
    // since) refuses the instantiation rather than leaving a face in nothing.
    XSync(display, False);
    readEvents();
    if (setup.parent != 0 && parent == 0) windowAlive = false;  // never made, or gone with it
    if (!windowAlive) return false;
    applySize();
    XFlush(display);
    return true;
}

FaceWindow::~FaceWindow() {
    // Whatever the server has to say about the window (destroyed with the
    // host's, perhaps) is heard before the window is named again.
    if (windowAlive) {
        XSync(display, False);
        readEvents();
    }
    releaseImage();
    if (windowAlive) XDestroyWindow(display, window);
    if (gc != nullptr) XFreeGC(display, gc);
    if (ownColormap) XFreeColormap(display, colormap);
    XCloseDisplay(display);
    stopRoutingErrors(errorRoute);
}

bool FaceWindow::forget(unsigned long resource) {
    if (resource == 0 || std::find(named.begin(), named.end(), resource) == named.end()) return false;
    if (resource == window) windowAlive = false;
    if (resource == parent) parent = 0;
    return true;
}

bool FaceWindow::show(bool visible) {
    readEvents();  // the host may have destroyed the window since the last idle
    if (!windowAlive) return false;
    if (visible) {
        closed = false;  // the host may show a closed window again
        XMapRaised(display, window);
    } else {
        XUnmapWindow(display, window);
    }
    XFlush(display);
    return true;
}

void FaceWindow::releaseImage() {
    converted.release();
    if (ximage != nullptr) {
        ximage->data = nullptr;  // the pixels are the surface's
        XDestroyImage(ximage);
        ximage = nullptr;
    }
    if (image != nullptr) cairo_surface_destroy(image);
    image = nullptr;
    imageW = imageH = 0;
}

void FaceWindow::applySize() {
    if (image != nullptr && wanted[0] == size[0] && wanted[1] == size[1]) return;
    size[0] = wanted[0];
    size[1] = wanted[1];
    // The face fitted to the window with its aspect kept, no larger than the
    // largest face: the image holds the face alone, the margins are filled.
    const double scale = std::min({size[0] / kFaceWidth, size[1] / kFaceHeight, kLargestScale});
    const int w = std::min(size[0], static_cast<int>(std::ceil(kFaceWidth * scale)));
    const int h = std::min(size[1], static_cast<int>(std::ceil(kFaceHeight * scale)));
    imageX = (size[0] - w) / 2;
    imageY = (size[1] - h) / 2;
    pending = kAllParts;
    if (image != nullptr && w == imageW && h == imageH) return;
    releaseImage();
    image = createMappedImage(CAIRO_FORMAT_RGB24, w, h);
    if (image == nullptr) return;
    const bool shown = converting ? converted.create(display, visual, depth, w, h) : wrapImage(w, h);
    if (!shown) {
        releaseImage();
        return;
    }
    imageW = w;
    imageH = h;
    fit = fitFace(w, h);
}

bool FaceWindow::wrapImage(int w, int h) {
    ximage = XCreateImage(display, static_cast<Visual*>(visual), 24, ZPixmap, 0,
                          reinterpret_cast<char*>(cairo_image_surface_get_data(image)), static_cast<unsigned>(w),
                          static_cast<unsigned>(h), 32, cairo_image_surface_get_stride(image));
    if (ximage == nullptr) return false;
    ximage->byte_order = nativeByteOrder();  // cairo's words as this machine stores them
    XInitImage(ximage);
    return true;
}

void FaceWindow::copyOut(int x, int y, int w, int h) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + w, size[0]), bottom = std::min(y + h, size[1]);
    if (left >= right || top >= bottom) return;
    const int imageRight = imageX + imageW, imageBottom = imageY + imageH;
    const int inLeft = std::max(left, imageX), inTop = std::max(top, imageY);
    const int inRight = std::min(right, imageRight), inBottom = std::min(bottom, imageBottom);
    _XImage* shown = converting ? converted.image() : ximage;
    const bool inside = shown != nullptr && inLeft < inRight && inTop < inBottom;
    if (inside) {
        if (converting) converted.convert(image, inLeft - imageX, inTop - imageY, inRight - inLeft, inBottom - inTop);
        XPutImage(display, window, gc, shown, inLeft - imageX, inTop - imageY, inLeft, inTop,
                  static_cast<unsigned>(inRight - inLeft), static_cast<unsigned>(inBottom - inTop));
    }
    // The margins: the bands above and below the image, and beside it.
    const auto fill = [this](int x0, int y0, int x1, int y1) {
        if (x0 < x1 && y0 < y1)
            XFillRectangle(display, window, gc, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0));
    };
    if (!inside) {
        fill(left, top, right, bottom);
        return;
    }
    fill(left, top, right, inTop);
    fill(left, inBottom, right, bottom);
    fill(left, inTop, inLeft, inBottom);
    fill(inRight, inTop, right, inBottom);
}

void FaceWindow::follow(XWindowId moved) {
    parent = moved == root ? 0 : moved;
    if (parent == 0) return;
    if (std::find(named.begin(), named.end(), parent) == named.end()) named.push_back(parent);
    XSelectInput(display, parent, StructureNotifyMask);
    Window rootOfParent;
    int x, y;
    unsigned w = 0, h = 0, border, parentDepth;
    const bool known = XGetGeometry(display, parent, &rootOfParent, &x, &y, &w, &h, &border, &parentDepth) != 0;
    readEvents();  // the round trip may have brought news of either window's end
    if (!known || parent == 0 || !windowAlive) return;
    XResizeWindow(display, window, std::max(w, static_cast<unsigned>(kMinimumWidth)),
                  std::max(h, static_cast<unsigned>(kMinimumHeight)));
}

void FaceWindow::handle(const _XEvent& event) {
    switch (event.type) {
        case DestroyNotify:
            if (event.xdestroywindow.window == window) windowAlive = false;
            if (event.xdestroywindow.window == parent) parent = 0;
            break;
        case ReparentNotify:
            // A top-level window is put in a window manager's frame, whose
            // size includes the decorations: following it would grow the
            // frame, and the window with it, without end. Only a host's
            // window is followed.
            if (event.xreparent.window == window && closeAtom == 0) {
                newParent = event.xreparent.parent;
                parentSize[0] = parentSize[1] = 0;
            }
            break;
        case Expose:
            // Painted parts are in the image; what is still pending comes with the next picture.
            if (event.xexpose.window == window) {
                const int right = event.xexpose.x + event.xexpose.width, bottom = event.xexpose.y + event.xexpose.height;
                const bool none = exposed[2] <= exposed[0];
                exposed[0] = none ? event.xexpose.x : std::min(exposed[0], event.xexpose.x);
                exposed[1] = none ? event.xexpose.y : std::min(exposed[1], event.xexpose.y);
                exposed[2] = none ? right : std::max(exposed[2], right);
                exposed[3] = none ? bottom : std::max(exposed[3], bottom);
            }
            break;
        case ConfigureNotify:
            if (event.xconfigure.window == window) {
                wanted[0] = std::max(event.xconfigure.width, 1);
                wanted[1] = std::max(event.xconfigure.height, 1);
            } else if (event.xconfigure.window == parent && parent != 0) {
                parentSize[0] = std::max(event.xconfigure.width, kMinimumWidth);
                parentSize[1] = std::max(event.xconfigure.height, kMinimumHeight);
            }
            break;
        case ButtonPress:
            pending |= playing.press(fit.toFaceX(event.xbutton.x - imageX), fit.toFaceY(event.xbutton.y - imageY),
                                     buttonOf(event.xbutton.button), (event.xbutton.state & ShiftMask) != 0,
                                     static_cast<std::int64_t>(event.xbutton.time));
            break;
        case MotionNotify:
            pending |= playing.motion(fit.toFaceX(event.xmotion.x - imageX), fit.toFaceY(event.xmotion.y - imageY),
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
    if (pending == 0 || image == nullptr) return;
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
            copyOut(imageX + x, imageY + y, w, h);
        }
    }
}

void FaceWindow::readEvents() {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
}

void FaceWindow::answerEvents() {
    if (!windowAlive) return;
    if (newParent != 0) {
        const XWindowId moved = newParent;
        newParent = 0;
        follow(moved);
    }
    if (parentSize[0] > 0 && parent != 0 && windowAlive)
        XResizeWindow(display, window, static_cast<unsigned>(parentSize[0]), static_cast<unsigned>(parentSize[1]));
    parentSize[0] = parentSize[1] = 0;
    if (exposed[2] > exposed[0] && windowAlive)
        copyOut(exposed[0], exposed[1], exposed[2] - exposed[0], exposed[3] - exposed[1]);
    exposed[0] = exposed[1] = exposed[2] = exposed[3] = 0;
}

bool FaceWindow::idle() {
    readEvents();
    answerEvents();
    if (!windowAlive) return false;
    applySize();
    paintDue();
    XFlush(display);
    return !closed;
}

}  // namespace ferrowind::ui
