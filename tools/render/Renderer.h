// Runs a whole source through a plug-in instance in host blocks.
//
// With latency compensation the plug-in's reported initialDelay is taken back:
// its first initialDelay output frames are dropped and as many frames of
// silence are fed after the source, so the output has the input's length and
// lines up with it sample for sample. Without it the raw output stream of the
// source's length is written.
#pragma once

#include "AudioSource.h"
#include "SignalStats.h"
#include "SoundFile.h"
#include "vsthost/VstHost.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>

struct RenderSettings {
    std::int32_t blockSize = 512;
    bool compensateLatency = true;
};

struct RenderResult {
    std::int64_t frames = 0;  // written per channel
    double wallSeconds = 0.0;
    SignalStats input;
    SignalStats output;
};

// Thrown by render() when a stop was requested; what it means for the output
// depends on where that goes.
class Interrupted : public std::runtime_error {
public:
    Interrupted() : std::runtime_error("interrupted") {}
};

// Called after every block with the number of source frames consumed so far.
using BlockObserver = std::function<void(std::int64_t sourceFramesDone)>;

// Mono sources feed every plug-in input, a stereo source the first two (a
// one-input plug-in gets their mean). Output channels are the plug-in's
// outputs, so `sink` must have been opened with numOutputs() channels.
// Throws Interrupted when `stopRequested` becomes true.
RenderResult render(vsthost::Effect& effect, AudioSource& source, SoundFileWriter& sink,
                    const RenderSettings& settings, const BlockObserver& onBlock,
                    const std::atomic<bool>& stopRequested);
