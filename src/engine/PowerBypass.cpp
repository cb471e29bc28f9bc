#include "engine/PowerBypass.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Rings never grow beyond this. A host that announces an absurd block size
// still gets a ring it can allocate; longer blocks are sliced by the engine.
constexpr std::int64_t kLargestRing = std::int64_t{1} << 20;

// The smallest power of two strictly greater than `length`, at most kLargestRing.
std::int32_t ringLengthAbove(std::int64_t length) {
    std::int64_t size = 1;
    while (size <= length && size < kLargestRing) size <<= 1;
    return static_cast<std::int32_t>(size);
}

// A fade value that went past its target in the direction of travel stops there.
float stopAtTarget(float mix, float step, float target) {
    if (step > 0.0f) return mix < target ? mix : target;
    return mix > target ? mix : target;
}

// The fade from dry to wet at m. dry + (wet - dry) x m lies between the two,
// but its rounding can pass the largest float, and wet - dry of opposite signs
// can overflow outright (then times 0 it is NaN): a finite input must never
// reach the host as infinity. Only then is the same point taken as
// dry x (1 - m) + wet x m, whose terms cannot overflow, and held at the largest
// float; every other sample keeps the bits of the one formula.
float fade(float dry, float wet, float m) {
    const float faded = dry + (wet - dry) * m;
    if (std::isfinite(faded) || !std::isfinite(dry) || !std::isfinite(wet)) return faded;
    constexpr float kLargest = std::numeric_limits<float>::max();
    return std::clamp(dry * (1.0f - m) + wet * m, -kLargest, kLargest);
}

}  // namespace

void PowerBypass::prepare(std::int32_t maxBlockSize, std::int32_t delay, double sampleRate) {
    dryDelay = delay;
    const std::int32_t size = ringLengthAbove(std::int64_t{std::max(maxBlockSize, std::int32_t{8192})} + delay);
    if (size != ringSize) {
        ringSize = size;
        ringMask = size - 1;
        ringLeft.assign(static_cast<std::size_t>(size), 0.0f);
        ringRight.assign(static_cast<std::size_t>(size), 0.0f);
        written = 0;
    }
    // Rings of the size they had keep their storage: a host that changes the
    // rate re-prepares often, and each ring is at least 64 kB.
    zeroWritten();
    mixStep = 1.0f / std::max(static_cast<float>(sampleRate) * 0.01f, 1.0f);
}

void PowerBypass::reset(bool on) {
    mix = on ? 1.0f : 0.0f;
    zeroWritten();
}

void PowerBypass::zeroWritten() {
    // Writing starts at index 0 after zeroing and goes round, so only the
    // first `written` samples can differ from zero.
    std::fill_n(ringLeft.begin(), written, 0.0f);
    std::fill_n(ringRight.begin(), written, 0.0f);
    writePosition = 0;
    blockStart = 0;
    written = 0;
}

void PowerBypass::write(const float* left, const float* right, std::int32_t n) {
    if (ringSize == 0) return;
    blockStart = writePosition;
    // In runs up to the end of the ring rather than sample by sample with the
    // wrap, so that a block costs a copy or two.
    for (std::int32_t i = 0; i < n;) {
        const std::int32_t at = (writePosition + i) & ringMask;
        const std::int32_t run = std::min(n - i, ringSize - at);
        std::copy(left + i, left + i + run, ringLeft.begin() + at);
        std::copy(right + i, right + i + run, ringRight.begin() + at);
        i += run;
    }
    writePosition = (writePosition + n) & ringMask;
    written = static_cast<std::int32_t>(std::min<std::int64_t>(ringSize, std::int64_t{written} + n));
}

const float* PowerBypass::delayedInput(std::int32_t channel, std::int32_t offset, std::int32_t count,
                                       float* scratch) const {
    if (ringSize == 0) {
        std::fill_n(scratch, count, 0.0f);
        return scratch;
    }
    const float* ring = channel == 0 ? ringLeft.data() : ringRight.data();
    const std::int32_t start = (blockStart - dryDelay + offset + ringSize) & ringMask;
    if (start + count <= ringSize) return ring + start;
    const std::int32_t run = ringSize - start;
    std::copy(ring + start, ring + ringSize, scratch);
    std::copy(ring, ring + (count - run), scratch + run);
    return scratch;
}

void PowerBypass::apply(float* const* outputs, std::int32_t outputCount, std::int32_t sampleCount, bool on) {
    if (outputs == nullptr || ringSize == 0) return;
    const float target = on ? 1.0f : 0.0f;
    if (on && mix == target) return;
    const float step = target > mix ? mixStep : -mixStep;
    const std::int32_t dryStart = (blockStart - dryDelay + ringSize) & ringMask;

    for (std::int32_t c = 0; c < std::min(outputCount, std::int32_t{2}); ++c) {
        float* out = outputs[c];
        if (out == nullptr) continue;
        const float* ring = c == 0 ? ringLeft.data() : ringRight.data();
        if (mix == target) {
            for (std::int32_t i = 0; i < sampleCount; ++i) out[i] = ring[(dryStart + i) & ringMask];
            continue;
        }
        float m = mix;
        for (std::int32_t i = 0; i < sampleCount; ++i) {
            m = stopAtTarget(m + step, step, target);
            const float dry = ring[(dryStart + i) & ringMask];
            out[i] = fade(dry, out[i], m);
        }
    }
    if (mix != target) mix = stopAtTarget(std::fmaf(step, static_cast<float>(sampleCount), mix), step, target);
}
