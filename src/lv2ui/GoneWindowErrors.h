// The host may destroy its window, and with it the interface's, at any moment,
// on its own connection: a request of the interface's that the server reads
// after that names a window that is gone, through no fault of the interface,
// and Xlib's default error handler would end the host for it. On the
// interface's own connection (and only there) the errors that say a window
// the interface was told about no longer exists are handed to the window,
// which forgets it, instead of to the process's error handler. Every other
// error is reported as before.
#pragma once

struct _XDisplay;

namespace ferrowind::ui {

class WindowKeeper {
public:
    // True when the resource is one of the windows it keeps; it is then forgotten.
    virtual bool forget(unsigned long resource) = 0;

protected:
    ~WindowKeeper() = default;
};

// One connection's place in the routing, held by the keeper that routes it.
// The routes are linked into a list whose head is a plain pointer: nothing in
// the routing is made at run time or destroyed at exit, so a host may close
// its interfaces from exit handlers and global destructors in any order.
struct ErrorRoute {
    _XDisplay* display = nullptr;
    WindowKeeper* keeper = nullptr;
    ErrorRoute* next = nullptr;
};

// Routes the display's errors to the keeper until stopRoutingErrors; the route
// stays where it is until then.
void routeGoneWindowErrors(ErrorRoute& route, _XDisplay* display, WindowKeeper* keeper);
// Once the connection is closed (errors may come up to then). The route, not
// the display, names the entry: a connection opened since, by another
// instance, may have been given the closed one's address.
void stopRoutingErrors(ErrorRoute& route);

}  // namespace ferrowind::ui
