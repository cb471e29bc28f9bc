// The single updating line a render shows on a terminal: how far it is, how
// long it took and will take, how much faster than realtime it runs, and the
// machine's face; above it, a fixed heading that says what the face's numbers
// mean, which a line 80 columns wide has no room left for.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// "1:05" (or "1:02:05"); whole seconds, rounded down.
std::string formatClock(double seconds);

class ProgressLine {
public:
    // An empty heading takes no line.
    ProgressLine(std::FILE* terminal, std::int64_t totalFrames, int sampleRate, std::string heading = {});

    // Redraws at most ten times a second; extras() is asked only when it does.
    // Its parts follow the progress in order, each only if it fits whole on the
    // terminal's line. The heading is written once, with the first line.
    void update(std::int64_t framesDone, const std::function<std::vector<std::string>()>& extras);
    // Clears the line and the heading, leaving the cursor where the heading began.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    std::FILE* terminal_;
    std::int64_t totalFrames_;
    int sampleRate_;
    std::string heading_;
    Clock::time_point start_;
    Clock::time_point lastDrawn_;
    bool drawn_ = false;
};
