#include "StopSignals.h"

#include "TemporaryFiles.h"

#include <csignal>

namespace {

// Terminating signals that ask for a stop: a keyboard, a closed terminal, a
// timer, a resource limit or another program.
const int kStopSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                            SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR};
// Signals raised by the program's own failure: it cannot go on safely.
const int kFailureSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

std::atomic<bool>* stopFlag = nullptr;

void endNow(int signal) {
    removeTemporaryFilesNow();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

extern "C" void onStopSignal(int signal) {
    if (stopFlag->exchange(true, std::memory_order_relaxed)) endNow(signal);
}

// A pipe's reader that goes away raises SIGPIPE at every write that finds it
// gone, and twice for one write that it cuts short: the part that fitted
// succeeds, the rest fails. Those writes fail with EPIPE and end the render
// with a message that names the cause, so SIGPIPE only ever asks for a stop.
extern "C" void onReaderGone(int) { stopFlag->store(true, std::memory_order_relaxed); }

extern "C" void onFailureSignal(int signal) { endNow(signal); }

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void installStopSignals(std::atomic<bool>& stopRequested) {
    stopFlag = &stopRequested;
    // A write in progress finishes; the render loop then sees the flag.
    for (const int signal : kStopSignals) install(signal, onStopSignal, SA_RESTART);
    install(SIGPIPE, onReaderGone, SA_RESTART);
    for (const int signal : kFailureSignals) install(signal, onFailureSignal, SA_RESETHAND | SA_NODEFER);
}
