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

void routeGoneWindowErrors(_XDisplay* display, WindowKeeper* keeper);
// Once the connection is closed (errors may come up to then). The keeper names
// the entry: a connection opened since, by another instance, may have been
// given the closed one's address.
void stopRoutingErrors(_XDisplay* display, WindowKeeper* keeper);

}  // namespace ferrowind::ui
