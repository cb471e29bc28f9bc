// Where the audio to render comes from: a sound file or the built-in demo.
#pragma once

#include <cstdint>
#include <string>

class AudioSource {
public:
    virtual ~AudioSource() = default;

    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    virtual std::int64_t frames() const = 0;
    // What the progress line and the summary call it.
    virtual std::string description() const = 0;
    // Fills up to `count` interleaved frames; returns how many were read, 0 at the end.
    virtual std::int64_t read(float* interleaved, std::int64_t count) = 0;
};
