// The dry path: two rings holding the recent input, read delayed by the
// plug-in's reported latency by the engine's mix control and by the power
// switch, whose fade between the processed output and that input lives here.
//
// Memory: the rings are sized and allocated by prepare only; reset, write and
// apply touch existing storage. A ring holds max(largest block, 8192) plus the
// delay, rounded up to a power of two, so one block's input and the samples
// before it that the delay reaches are in the ring together; blocks longer than
// longestBlock() must be handed over in slices (the engine does).
#pragma once

#include <cstdint>
#include <vector>

struct PowerBypass {
    std::vector<float> ringLeft;
    std::vector<float> ringRight;
    std::int32_t ringSize = 0;  // a power of two; 0 until prepare
    std::int32_t ringMask = 0;
    std::int32_t dryDelay = 0;       // samples
    std::int32_t writePosition = 0;  // ring index of the next input sample
    std::int32_t blockStart = 0;     // ring index of the current block's first sample
    // Ring samples from index 0 written since the rings were last zeroed: reset
    // clears only these, which for an absurd announced block size is a sliver
    // of a ring of megabytes.
    std::int32_t written = 0;
    float mixStep = 1.0f / 441.0f;   // change of mix per sample: 10 ms end to end
    float mix = 1.0f;                // 0 dry only, 1 processed only

    // Sizes the rings for blocks up to maxBlockSize (0 or less: the 8192 floor)
    // and a dry delay; the rings hold zeros afterwards. The only allocation, and
    // only when the size changes.
    void prepare(std::int32_t maxBlockSize, std::int32_t delay, double sampleRate);

    // Empties the rings and jumps the mix to the switch's side.
    void reset(bool on);

    // Zeroes the ring samples written since the last zeroing; writing starts
    // over at index 0.
    void zeroWritten();

    // The longest block write and apply handle exactly: its input and the delay
    // before it must fit the ring together.
    std::int32_t longestBlock() const { return ringSize - dryDelay; }

    // Appends one block's input (n <= longestBlock()) and marks its start.
    void write(const float* left, const float* right, std::int32_t n);

    // The input of channel 0 (left) or 1 (right) from `offset` into the block
    // last written, `count` samples of it, dryDelay samples late: a pointer
    // into the ring, or `scratch` (count floats) holding a copy where the run
    // wraps round the ring's end, or zeros before prepare.
    const float* delayedInput(std::int32_t channel, std::int32_t offset, std::int32_t count, float* scratch) const;

    // Rewrites the first two outputs of the block last written: untouched while
    // the switch is on and the mix settled, the delayed input once off and
    // settled, a linear fade by mixStep per sample in between.
    void apply(float* const* outputs, std::int32_t outputCount, std::int32_t sampleCount, bool on);
};
