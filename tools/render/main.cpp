// ferrowind-render: plays sound files (or a built-in demo) through the Ferro
// Wind plug-in, or another VST 2.4 effect, and writes the result.
#include "InheritedDescriptors.h"
#include "RenderCommand.h"
#include "RenderError.h"
#include "StopSignals.h"
#include "vsthost/Error.h"

#include <langinfo.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

std::atomic<bool> stopRequested{false};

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
    installStopSignals(stopRequested);
    try {
        const RenderOptions options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
        checkInheritedDescriptors(options);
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
