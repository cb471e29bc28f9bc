// The single updating line a render shows on a terminal: how far it is, how
// long it took and will take, how much faster than realtime it runs, and the
// machine's face with what its numbers mean.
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
    ProgressLine(std::FILE* terminal, std::int64_t totalFrames, int sampleRate);

    // Redraws at most ten times a second; extras() is asked only when it does.
    // Its parts (the face, then its legend) follow the progress in order, each
    // only if it fits whole on the terminal's line.
    void update(std::int64_t framesDone, const std::function<std::vector<std::string>()>& extras);
    // Clears the line, leaving the cursor at its start.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    std::FILE* terminal_;
    std::int64_t totalFrames_;
    int sampleRate_;
    Clock::time_point start_;
    Clock::time_point lastDrawn_;
    bool drawn_ = false;
};
