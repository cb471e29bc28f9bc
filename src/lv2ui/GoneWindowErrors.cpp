#include "lv2ui/GoneWindowErrors.h"

#include <mutex>
#include <type_traits>

// Last: its macros (min, max) would break the standard headers.
#include <X11/Xlibint.h>

namespace ferrowind::ui {

namespace {

// Which keeper each connection's errors go to. (Xlib's own per-display
// contexts take the display's lock, which is held while an error is handled.)
// Both are constant-initialised and never destroyed.
static_assert(std::is_trivially_destructible_v<std::mutex>, "the lock outlives every exit handler");
std::mutex routesLock;
ErrorRoute* firstRoute = nullptr;

Bool reportUnlessGone(Display* display, XErrorEvent* error, xError*) {
    std::lock_guard<std::mutex> held(routesLock);
    for (const ErrorRoute* route = firstRoute; route != nullptr; route = route->next)
        if (route->display == display) return route->keeper->forget(error->resourceid) ? False : True;
    return True;
}

}  // namespace

void routeGoneWindowErrors(ErrorRoute& route, Display* display, WindowKeeper* keeper) {
    {
        std::lock_guard<std::mutex> held(routesLock);
        route.display = display;
        route.keeper = keeper;
        route.next = firstRoute;
        firstRoute = &route;
    }
    // A window that no longer exists is BadWindow to some requests and BadDrawable to others.
    XESetWireToError(display, BadWindow, reportUnlessGone);
    XESetWireToError(display, BadDrawable, reportUnlessGone);
}

void stopRoutingErrors(ErrorRoute& route) {
    std::lock_guard<std::mutex> held(routesLock);
    for (ErrorRoute** link = &firstRoute; *link != nullptr; link = &(*link)->next) {
        if (*link == &route) {
            *link = route.next;
            route.next = nullptr;
            return;
        }
    }
}

}  // namespace ferrowind::ui
