// The built plug-in as a host sees it (loaded with dlopen, driven through its
// effect record by vsthost), and the signals the reliability tests feed it.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "vsthost/VstHost.h"

namespace reliability {

// Parameter indices and the normalised values of the tape choices and the switch.
enum Control : std::int32_t { kVolume = 0, kDrive = 1, kTape = 2, kPower = 3, kMix = 11 };
inline constexpr float kTapeCassette = 0.0f;
inline constexpr float kTapeReel = 1.0f;
inline constexpr std::int32_t kLatency = 127;

// The library, opened once per test program.
std::shared_ptr<vsthost::Library> pluginLibrary();

// A new instance at `rate` announcing `blockSize`, switched on. Host calls are
// not recorded: the test host's own bookkeeping would allocate.
std::unique_ptr<vsthost::Effect> startPlugin(float rate, std::int32_t blockSize);

struct Stereo {
    explicit Stereo(std::size_t n = 0) : left(n), right(n) {}
    std::size_t size() const { return left.size(); }
    std::vector<float> left;
    std::vector<float> right;
};

// Two sines and a little noise, around -10 dBFS: "music" that keeps every
// stage of the engine busy.
Stereo music(std::size_t n, std::uint32_t seed = 1);
// n samples of one value on both channels.
Stereo constant(std::size_t n, float value);

// Processes `in` in host blocks of the given sizes (repeated cyclically; one
// entry for a fixed size) and returns the output.
Stereo run(vsthost::Effect& effect, const Stereo& in, const std::vector<std::int32_t>& blockSizes);

// Concatenation.
Stereo operator+(const Stereo& a, const Stereo& b);

bool allFinite(const Stereo& s, std::size_t from = 0, std::size_t to = SIZE_MAX);
float peak(const Stereo& s, std::size_t from = 0, std::size_t to = SIZE_MAX);

}  // namespace reliability
