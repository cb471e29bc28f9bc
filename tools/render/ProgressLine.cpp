#include "ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// A line longer than the terminal wraps, and \r then redraws only its last part.
std::size_t terminalColumns(std::FILE* terminal) {
    winsize size{};
    if (ioctl(fileno(terminal), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
    return size.ws_col;
}

bool startsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// Columns taken by UTF-8 text whose characters are all one column wide.
std::size_t displayWidth(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), startsCharacter));
}

// A line as wide as the terminal would wrap, and the display could no longer
// find its own lines to redraw or clear. Cut between characters, not bytes:
// the face's glyphs take three bytes for one column.
std::string fitted(std::string text, std::size_t columns) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (startsCharacter(text[at]) && ++characters == columns) {
            text.resize(at);
            break;
        }
    }
    return text;
}

}  // namespace

std::string formatClock(double seconds) {
    const long total = static_cast<long>(std::max(0.0, seconds));
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    }
    return text;
}

ProgressLine::ProgressLine(std::FILE* terminal, std::int64_t totalFrames, int sampleRate, std::string heading)
    : terminal_(terminal),
      totalFrames_(totalFrames),
      sampleRate_(sampleRate),
      heading_(std::move(heading)),
      start_(Clock::now()) {}

void ProgressLine::update(std::int64_t framesDone, const std::function<std::vector<std::string>()>& extras) {
    const auto now = Clock::now();
    if (drawn_ && now - lastDrawn_ < kRedrawInterval) return;
    const std::size_t columns = terminalColumns(terminal_);
    if (!drawn_ && !heading_.empty()) std::fprintf(terminal_, "%s\n", fitted(heading_, columns).c_str());
    drawn_ = true;
    lastDrawn_ = now;

    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double fraction = totalFrames_ > 0 ? std::min(1.0, double(framesDone) / double(totalFrames_)) : 0.0;
    const double audioSeconds = double(framesDone) / sampleRate_;
    const double speed = elapsed > 0.0 ? audioSeconds / elapsed : 0.0;
    const std::string left = fraction > 0.0 ? "~" + formatClock(elapsed / fraction - elapsed) : "?";

    char head[96];
    std::snprintf(head, sizeof head, "%3d%%  %s, %s left  %5.1fx  ", static_cast<int>(fraction * 100.0),
                  formatClock(elapsed).c_str(), left.c_str(), speed);
    // A part is left out rather than cut when the terminal is too narrow for it.
    std::string line = head;
    for (const std::string& part : extras()) {
        const std::string spaced = line.back() == ' ' ? part : "  " + part;
        if (part.empty() || displayWidth(line) + displayWidth(spaced) >= columns) break;
        line += spaced;
    }
    // \r returns to the line's start, ESC[K erases what a longer line left behind.
    std::fprintf(terminal_, "\r%s\x1b[K", fitted(line, columns).c_str());
    std::fflush(terminal_);
}

void ProgressLine::finish() {
    if (!drawn_) return;
    // ESC[A goes up to the heading, which the summary that may follow replaces.
    std::fprintf(terminal_, heading_.empty() ? "\r\x1b[K" : "\r\x1b[K\x1b[A\x1b[K");
    std::fflush(terminal_);
}
