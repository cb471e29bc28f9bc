// ferrowind-render: plays sound files (or a built-in demo) through the Ferro
// Wind plug-in, or another VST 2.4 effect, and writes the result.
#include "RenderCommand.h"
#include "RenderError.h"
#include "vsthost/Error.h"

#include <langinfo.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

std::atomic<bool> stopRequested{false};

// Ctrl-C stops the render at the next block, so the temporary output is removed
// and an existing file is kept.
extern "C" void requestStop(int) { stopRequested.store(true, std::memory_order_relaxed); }

void installStopHandlers() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    action.sa_flags = SA_RESTART;  // a write in progress finishes; the loop then stops
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

// Only the character set follows the user's locale: numbers that reach the
// plug-in's text entry keep the C locale's decimal point.
Glyphs glyphsForLocale() {
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? Glyphs::unicode : Glyphs::ascii;
}

int fail(ExitCode code, const char* message) {
    std::fprintf(stderr, "ferrowind-render: %s\n", message);
    return static_cast<int>(code);
}

}  // namespace

int main(int argc, char** argv) {
    installStopHandlers();
    try {
        const RenderOptions options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
        Terminal terminal;
        terminal.showProgress = !options.quiet && isatty(STDERR_FILENO) != 0;
        terminal.glyphs = glyphsForLocale();
        runRender(options, terminal, stopRequested);
        return static_cast<int>(ExitCode::ok);
    } catch (const RenderError& error) {
        return fail(error.code(), error.what());
    } catch (const vsthost::Error& error) {
        return fail(ExitCode::plugin, error.what());
    } catch (const std::bad_alloc&) {
        return fail(ExitCode::failed, "out of memory");
    } catch (const std::exception& error) {
        return fail(ExitCode::failed, error.what());
    }
}
