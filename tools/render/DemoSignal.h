// The built-in demo: four bars of music, generated, so that the tool has
// something to play through the machines when no file is at hand.
//
// 96 beats per minute in 4/4, 10 seconds: sustained chords (C, Am, F, G) that
// show off wow and flutter, a plucked bass line that drives the saturation, and
// noise-burst drums (kick, snare, hi-hat) whose transients show the treble loss.
// Deterministic: the same samples on every run and every machine.
#pragma once

#include "AudioSource.h"

#include <vector>

class DemoSignal : public AudioSource {
public:
    explicit DemoSignal(int sampleRate = 44100);

    int channels() const override { return 2; }
    int sampleRate() const override { return sampleRate_; }
    std::int64_t frames() const override { return static_cast<std::int64_t>(samples_.size() / 2); }
    std::string description() const override { return "built-in demo"; }
    std::int64_t read(float* interleaved, std::int64_t count) override;

private:
    int sampleRate_;
    std::vector<float> samples_;  // interleaved stereo
    std::size_t position_ = 0;    // in frames
};
