// What ferrowind-render does when it is told to stop.
//
// Every signal whose default would end the program is caught. The first one
// asks the render to stop at its next block, so the normal unwinding removes
// the hidden temporary file and leaves an existing OUTPUT as it was. A second
// one (the render may be stuck inside the plug-in), or a signal that says the
// program itself broke (a crash in a plug-in, say), removes the temporary files
// at once and ends the program by that same signal. SIGPIPE always only asks:
// the failed write that comes with it ends the render. Only SIGKILL and
// SIGSTOP cannot be caught: a killed run leaves its temporary file behind.
#pragma once

#include <atomic>

void installStopSignals(std::atomic<bool>& stopRequested);
