#include "lv2ui/GoneWindowErrors.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

// Last: its macros (min, max) would break the standard headers.
#include <X11/Xlibint.h>

namespace ferrowind::ui {

namespace {

// Which keeper each connection's errors go to. (Xlib's own per-display
// contexts take the display's lock, which is held while an error is handled.)
struct Keepers {
    std::mutex lock;
    std::vector<std::pair<Display*, WindowKeeper*>> byDisplay;
};

Keepers& keepers() {
    static Keepers all;
    return all;
}

Bool reportUnlessGone(Display* display, XErrorEvent* error, xError*) {
    Keepers& all = keepers();
    std::lock_guard<std::mutex> held(all.lock);
    for (const auto& [connection, keeper] : all.byDisplay)
        if (connection == display) return keeper->forget(error->resourceid) ? False : True;
    return True;
}

}  // namespace

void routeGoneWindowErrors(Display* display, WindowKeeper* keeper) {
    Keepers& all = keepers();
    {
        std::lock_guard<std::mutex> held(all.lock);
        all.byDisplay.emplace_back(display, keeper);
    }
    // A window that no longer exists is BadWindow to some requests and BadDrawable to others.
    XESetWireToError(display, BadWindow, reportUnlessGone);
    XESetWireToError(display, BadDrawable, reportUnlessGone);
}

void stopRoutingErrors(Display* display, WindowKeeper* keeper) {
    Keepers& all = keepers();
    std::lock_guard<std::mutex> held(all.lock);
    all.byDisplay.erase(std::remove_if(all.byDisplay.begin(), all.byDisplay.end(),
                                       [display, keeper](const auto& entry) {
                                           return entry.first == display && entry.second == keeper;
                                       }),
                        all.byDisplay.end());
}

}  // namespace ferrowind::ui
