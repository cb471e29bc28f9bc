// Test signals and the two ways the engine tests drive Ferrowind: directly
// through the framework's processing frame (to look at engine state), and as
// the built plug-in loaded with dlopen and driven through its effect record.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Ferrowind.h"
#include "vsthost/VstHost.h"

namespace enginetest {

constexpr double kRate = 44100.0;
constexpr std::int32_t kLatency = 127;

// Two channels of equal length.
struct Stereo {
    std::vector<float> left;
    std::vector<float> right;

    explicit Stereo(std::size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    std::size_t size() const { return left.size(); }
    Stereo slice(std::size_t from, std::size_t count) const {
        Stereo part(count);
        std::memcpy(part.left.data(), left.data() + from, count * sizeof(float));
        std::memcpy(part.right.data(), right.data() + from, count * sizeof(float));
        return part;
    }
    void append(const Stereo& more) {
        left.insert(left.end(), more.left.begin(), more.left.end());
        right.insert(right.end(), more.right.begin(), more.right.end());
    }
};

// A music-like test signal: a low and a high partial per side, different on
// each side, never zero on both sides at once. Peak about `amplitude`.
inline Stereo tones(std::size_t frames, float amplitude, std::size_t phase = 0) {
    Stereo s(frames);
    const double w = 6.283185307179586 / kRate;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i + phase);
        s.left[i] = amplitude * static_cast<float>(0.75 * std::cos(w * 220.0 * t + 0.3) + 0.25 * std::cos(w * 3170.0 * t));
        s.right[i] = amplitude * static_cast<float>(0.75 * std::cos(w * 330.0 * t + 1.1) + 0.25 * std::sin(w * 5410.0 * t + 0.2));
    }
    return s;
}

// One low sine on both sides: below the band split, so its level hardly wobbles.
inline Stereo sine(std::size_t frames, float amplitude, double frequency = 200.0) {
    Stereo s(frames);
    const double w = 6.283185307179586 * frequency / kRate;
    for (std::size_t i = 0; i < frames; ++i) {
        s.left[i] = s.right[i] = amplitude * static_cast<float>(std::cos(w * static_cast<double>(i) + 0.5));
    }
    return s;
}

inline bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline float peak(const std::vector<float>& x, std::size_t from, std::size_t to) {
    float p = 0.0f;
    for (std::size_t i = from; i < to; ++i) p = std::max(p, std::fabs(x[i]));
    return p;
}

// Ferrowind as the entry point makes it, driven through processBlock.
struct DirectEngine {
    Ferrowind plugin;

    explicit DirectEngine(std::int32_t blockSize = 512) {
        plugin.setSampleRate(kRate);
        plugin.setBlockSize(blockSize);
    }
    void start() { plugin.activate(); }
    // Runs the signal in host blocks of `block` frames into separate outputs.
    Stereo run(const Stereo& in, std::int32_t block) {
        Stereo out(in.size());
        for (std::size_t done = 0; done < in.size();) {
            const std::size_t n = std::min(static_cast<std::size_t>(block), in.size() - done);
            float* inputs[2] = {const_cast<float*>(in.left.data() + done), const_cast<float*>(in.right.data() + done)};
            float* outputs[2] = {out.left.data() + done, out.right.data() + done};
            plugin.processBlock(inputs, outputs, static_cast<std::int32_t>(n));
            done += n;
        }
        return out;
    }
};

// Runs zero blocks until the engine sleeps; returns the blocks it took, or -1.
inline int blocksUntilAsleep(DirectEngine& engine, std::int32_t block, int limit) {
    const Stereo zeros(static_cast<std::size_t>(block));
    for (int b = 1; b <= limit; ++b) {
        engine.run(zeros, block);
        if (engine.plugin.asleep) return b;
    }
    return -1;
}

// The plug-in library, opened once for the whole test program.
inline std::shared_ptr<vsthost::Library> pluginLibrary() {
    static std::shared_ptr<vsthost::Library> library = vsthost::Library::open(FERROWIND_PLUGIN_PATH);
    return library;
}

// One plug-in instance as a host sees it.
struct HostedEngine {
    vsthost::Effect effect;

    explicit HostedEngine(std::int32_t blockSize = 512, vsthost::HostOptions options = {})
        : effect(pluginLibrary(), options) {
        effect.setSampleRate(static_cast<float>(kRate));
        effect.setBlockSize(blockSize);
    }
    // Switches the plug-in on with the controls as they are set now.
    void start() { effect.mainsChanged(true); }
    Stereo run(const Stereo& in, std::int32_t block) {
        Stereo out(in.size());
        float* inputs[2] = {const_cast<float*>(in.left.data()), const_cast<float*>(in.right.data())};
        float* outputs[2] = {out.left.data(), out.right.data()};
        effect.process(inputs, outputs, in.size(), block);
        return out;
    }
    Stereo runInPlace(const Stereo& in, std::int32_t block) {
        Stereo buffer = in;
        float* channels[2] = {buffer.left.data(), buffer.right.data()};
        effect.process(channels, channels, in.size(), block);
        return buffer;
    }
    // The opt values the plug-in sent with audioMasterAutomate for one parameter.
    std::vector<float> automated(std::int32_t index) const {
        std::vector<float> values;
        for (const vsthost::HostCall& call : effect.calls())
            if (call.opcode == audioMasterAutomate && call.index == index) values.push_back(call.opt);
        return values;
    }
};

// A chunk as a plug-in saved it before the parameter `id` existed: the same
// chunk without that entry (entries: length byte, id, plain and normalised floats).
inline std::vector<std::uint8_t> withoutEntry(std::vector<std::uint8_t> chunk, const std::string& id) {
    std::vector<std::uint8_t> entry{static_cast<std::uint8_t>(id.size())};
    entry.insert(entry.end(), id.begin(), id.end());
    for (std::size_t at = 12; at + entry.size() + 8 <= chunk.size(); ++at) {
        if (!std::equal(entry.begin(), entry.end(), chunk.begin() + static_cast<std::ptrdiff_t>(at))) continue;
        const auto first = chunk.begin() + static_cast<std::ptrdiff_t>(at);
        chunk.erase(first, first + static_cast<std::ptrdiff_t>(entry.size() + 8));
        chunk[8] = static_cast<std::uint8_t>(chunk[8] - 1);  // the entry count, little-endian, below 256
        return chunk;
    }
    ADD_FAILURE() << "no " << id << " entry in the chunk";
    return chunk;
}

// Normalised control values.
constexpr float kTapeCassette = 0.0f;
constexpr float kTapeDeck = 0.5f;
constexpr float kTapeReel = 1.0f;
inline float volumeValue(float dB) { return (dB + 24.0f) / 36.0f; }

}  // namespace enginetest
