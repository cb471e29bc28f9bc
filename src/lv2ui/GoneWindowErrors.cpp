#include "lv2ui/GoneWindowErrors.h"

#include <X11/Xlibint.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

namespace ferrowind::ui {

namespace {

XContext keeperContext() {
    static const XContext context = XUniqueContext();
    return context;
}

Bool reportUnlessGone(Display* display, XErrorEvent* error, xError*) {
    XPointer keeper = nullptr;
    if (XFindContext(display, DefaultRootWindow(display), keeperContext(), &keeper) != 0 || keeper == nullptr) return True;
    return reinterpret_cast<WindowKeeper*>(keeper)->forget(error->resourceid) ? False : True;
}

}  // namespace

void routeGoneWindowErrors(Display* display, WindowKeeper* keeper) {
    XSaveContext(display, DefaultRootWindow(display), keeperContext(), reinterpret_cast<XPointer>(keeper));
    // A window that no longer exists is BadWindow to some requests and BadDrawable to others.
    XESetWireToError(display, BadWindow, reportUnlessGone);
    XESetWireToError(display, BadDrawable, reportUnlessGone);
}

}  // namespace ferrowind::ui
