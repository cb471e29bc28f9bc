#include "PluginUnderTest.h"

#include <algorithm>

namespace reliability {

std::shared_ptr<vsthost::Library> pluginLibrary() {
    static std::shared_ptr<vsthost::Library> library = vsthost::Library::open(FERROWIND_PLUGIN_PATH);
    return library;
}

std::unique_ptr<vsthost::Effect> startPlugin(float rate, std::int32_t blockSize) {
    vsthost::HostOptions options;
    options.recordCalls = false;
    auto effect = std::make_unique<vsthost::Effect>(pluginLibrary(), options);
    effect->setRecording(false);
    effect->setSampleRate(rate);
    effect->setBlockSize(blockSize);
    effect->mainsChanged(true);
    return effect;
}

Stereo music(std::size_t n, std::uint32_t seed) {
    Stereo s(n);
    std::uint32_t state = seed * 2654435761u + 1u;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(static_cast<std::int32_t>(state)) * (0.02f / 2147483648.0f);
        const double t = static_cast<double>(i);
        s.left[i] = static_cast<float>(0.2 * std::sin(t * 0.0571) + 0.1 * std::sin(t * 0.4133)) + noise;
        s.right[i] = static_cast<float>(0.2 * std::sin(t * 0.0313) + 0.1 * std::sin(t * 0.2917)) - noise;
    }
    return s;
}

Stereo constant(std::size_t n, float value) {
    Stereo s(n);
    std::fill(s.left.begin(), s.left.end(), value);
    std::fill(s.right.begin(), s.right.end(), value);
    return s;
}

Stereo run(vsthost::Effect& effect, const Stereo& in, const std::vector<std::int32_t>& blockSizes) {
    Stereo input = in;  // processReplacing takes non-const pointers
    Stereo out(in.size());
    std::size_t done = 0;
    for (std::size_t b = 0; done < in.size(); ++b) {
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(blockSizes[b % blockSizes.size()]),
                                             in.size() - done);
        float* inputs[2] = {input.left.data() + done, input.right.data() + done};
        float* outputs[2] = {out.left.data() + done, out.right.data() + done};
        effect.processReplacing(inputs, outputs, static_cast<std::int32_t>(n));
        done += n;
    }
    return out;
}

Stereo operator+(const Stereo& a, const Stereo& b) {
    Stereo s = a;
    s.left.insert(s.left.end(), b.left.begin(), b.left.end());
    s.right.insert(s.right.end(), b.right.begin(), b.right.end());
    return s;
}

bool allFinite(const Stereo& s, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) {
        if (!std::isfinite(s.left[i]) || !std::isfinite(s.right[i])) return false;
    }
    return true;
}

float peak(const Stereo& s, std::size_t from, std::size_t to) {
    float p = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) {
        p = std::max({p, std::fabs(s.left[i]), std::fabs(s.right[i])});
    }
    return p;
}

}  // namespace reliability
